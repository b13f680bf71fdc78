target_link_libraries(bench_xml PRIVATE expat)
find_package(OpenSSL REQUIRED)
target_link_libraries(bench_md5 PRIVATE OpenSSL::Crypto)
