// The program's four version numbers as an ELF note, linked into every program of the project
// so that the update's newness test can read the version of an installed program file
// (ReadElfVersionNote). Kept in its own object: nothing refers to it, so it must not sit in a
// static library, where the linker would leave it out.
#include <cstdint>

namespace {

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char name[8];
    std::uint32_t numbers[4];
};

[[gnu::used, gnu::section(".note.skemora.version"),
  gnu::aligned(4)]] const VersionNote versionNote = {
    8,
    16,
    1,
    "Skemora",
    {SKEMORA_VERSION_MAJOR, SKEMORA_VERSION_MINOR, SKEMORA_VERSION_PATCH, SKEMORA_VERSION_TWEAK}};

} // namespace
