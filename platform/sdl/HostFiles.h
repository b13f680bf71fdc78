#pragma once

// The host's file services that the stores and caches share: the home folder,
// folder creation and whole-file reads and atomic writes.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace Gliv::Host {

bool IsAbsolutePath(const char* path);
// path without trailing '/'s; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path);

// $HOME when it is an absolute path, else the user's entry in the password
// database; empty when neither gives an absolute path.
std::string GetHomeFolder();

// The folder a base-directory variable (XDG_DATA_HOME, XDG_CONFIG_HOME) names
// when it is an absolute path, else underHome inside the home folder; empty
// when there is no home folder either.
std::string GetXdgFolder(const char* variable, const char* underHome);

// Creates every missing level of an absolute folder path with mode; true when
// the folder exists afterwards.
bool MakeFolderPath(const std::string& folder, mode_t mode);

// The whole of a regular file of at most maxBytes. Anything else (missing, a
// FIFO, a device, a file too large) gives false and leaves text untouched.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text);

// Writes length bytes to path through a temporary file in the same folder,
// flushed to disk and then renamed over path. False on any failure, and the
// file at path is then left as it was. Temporaries of path that writers
// killed mid-write left behind are removed first; those of live writers stay.
bool WriteFileAtomically(const std::string& path, const void* data, size_t length);

// The name a damaged file at path is kept under: the first of path + ".bad",
// ".bad.1", ".bad.2", ... that nothing holds; empty when all are taken.
std::string FreeSetAsideName(const std::string& path);

} // namespace Gliv::Host
