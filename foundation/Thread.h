#pragma once

#include <pthread.h>

namespace Gliv {

pthread_t GetCurrentThread();

// Runs function(argument) once on a new thread that ends when it returns.
// The thread is not joinable; a thread that cannot be created never runs.
void StartThread(void (*function)(void*), void* argument);

} // namespace Gliv
