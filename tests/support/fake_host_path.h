// A host-path provider for tests: reports whatever executable path the test
// sets, so that examples written with Windows host paths run literally.
#ifndef XMLTOZTPJ_TESTS_FAKE_HOST_PATH_H
#define XMLTOZTPJ_TESTS_FAKE_HOST_PATH_H

namespace fake_host {

constexpr char kDefaultExecutable[] = "D:\\Apps\\Host\\host.exe";

// The path reported from now on; null: the path cannot be had.
void SetExecutablePath(const char* path);

}  // namespace fake_host

#endif
