#pragma once
// libzip is opened when the first archive is read or written rather than when the program starts: it brings
// the compression and crypto libraries it was built with (about 1.5 MB resident once relocated), and a game
// played from its folder never opens an archive. A file that calls libzip includes this header in place of
// libzip's own; the calls it writes then go through a table of the functions, filled when libzip is opened.
#include <zip.h>

#include <string>

namespace packaging::ziplib {

// The functions this program calls.
#define TESSIVO_ZIP_CALLS(X)                                                                                       \
    X(zip_close)                                                                                                   \
    X(zip_discard)                                                                                                 \
    X(zip_error_fini)                                                                                              \
    X(zip_error_init)                                                                                              \
    X(zip_error_strerror)                                                                                          \
    X(zip_fclose)                                                                                                  \
    X(zip_file_add)                                                                                                \
    X(zip_file_set_mtime)                                                                                          \
    X(zip_fopen_index)                                                                                             \
    X(zip_fread)                                                                                                   \
    X(zip_get_name)                                                                                                \
    X(zip_get_num_entries)                                                                                         \
    X(zip_open)                                                                                                    \
    X(zip_open_from_source)                                                                                        \
    X(zip_source_buffer)                                                                                           \
    X(zip_source_file)                                                                                             \
    X(zip_source_filep_create)                                                                                     \
    X(zip_source_free)                                                                                             \
    X(zip_stat_index)                                                                                              \
    X(zip_stat_init)                                                                                               \
    X(zip_strerror)

struct Calls
{
#define TESSIVO_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    TESSIVO_ZIP_CALLS(TESSIVO_ZIP_MEMBER)
#undef TESSIVO_ZIP_MEMBER
};

// Opens libzip on the first call (thread-safe); later calls give the same answer. False, with *err naming
// what is missing, when it cannot be opened: archives then fail to open like unreadable files.
bool Load(std::string* err = nullptr);
// The table; only after Load has succeeded.
const Calls& Get();

} // namespace packaging::ziplib

// The calls as written go through the table.
#define zip_close(...) ::packaging::ziplib::Get().zip_close(__VA_ARGS__)
#define zip_discard(...) ::packaging::ziplib::Get().zip_discard(__VA_ARGS__)
#define zip_error_fini(...) ::packaging::ziplib::Get().zip_error_fini(__VA_ARGS__)
#define zip_error_init(...) ::packaging::ziplib::Get().zip_error_init(__VA_ARGS__)
#define zip_error_strerror(...) ::packaging::ziplib::Get().zip_error_strerror(__VA_ARGS__)
#define zip_fclose(...) ::packaging::ziplib::Get().zip_fclose(__VA_ARGS__)
#define zip_file_add(...) ::packaging::ziplib::Get().zip_file_add(__VA_ARGS__)
#define zip_file_set_mtime(...) ::packaging::ziplib::Get().zip_file_set_mtime(__VA_ARGS__)
#define zip_fopen_index(...) ::packaging::ziplib::Get().zip_fopen_index(__VA_ARGS__)
#define zip_fread(...) ::packaging::ziplib::Get().zip_fread(__VA_ARGS__)
#define zip_get_name(...) ::packaging::ziplib::Get().zip_get_name(__VA_ARGS__)
#define zip_get_num_entries(...) ::packaging::ziplib::Get().zip_get_num_entries(__VA_ARGS__)
#define zip_open(...) ::packaging::ziplib::Get().zip_open(__VA_ARGS__)
#define zip_open_from_source(...) ::packaging::ziplib::Get().zip_open_from_source(__VA_ARGS__)
#define zip_source_buffer(...) ::packaging::ziplib::Get().zip_source_buffer(__VA_ARGS__)
#define zip_source_file(...) ::packaging::ziplib::Get().zip_source_file(__VA_ARGS__)
#define zip_source_filep_create(...) ::packaging::ziplib::Get().zip_source_filep_create(__VA_ARGS__)
#define zip_source_free(...) ::packaging::ziplib::Get().zip_source_free(__VA_ARGS__)
#define zip_stat_index(...) ::packaging::ziplib::Get().zip_stat_index(__VA_ARGS__)
#define zip_stat_init(...) ::packaging::ziplib::Get().zip_stat_init(__VA_ARGS__)
#define zip_strerror(...) ::packaging::ziplib::Get().zip_strerror(__VA_ARGS__)
