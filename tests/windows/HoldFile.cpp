// HoldFile PATH: holds a file the way another Windows program holds a table it
// opened for exclusive use: open with share mode 0, so that opening, deleting
// or replacing it fails for everyone else.
// HoldFile --range PATH: holds a file the way a run of Vindeleo holds the
// lock of its working folder: the file opened (created when missing) with
// every kind of sharing, its first byte locked exclusively (LockFileEx).
// Writes "holding" on standard output once it holds the file, and keeps it
// until its standard input ends.
//
// Exit status: 0 after holding the file, 1 when it could not be opened or
// locked, 64 for a wrong command line.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool range = args != nullptr && count == 3 && std::wcscmp(args[1], L"--range") == 0;
    if (args == nullptr || (count != 2 && !range)) {
        std::fputs("usage: HoldFile [--range] PATH\n", stderr);
        return 64;
    }
    const wchar_t* path = args[count - 1];
    const HANDLE file =
        range ? CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
              : CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "HoldFile: cannot open %ls (error %lu)\n", path, GetLastError());
        return 1;
    }
    OVERLAPPED first{};
    if (range && !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        std::fprintf(stderr, "HoldFile: cannot lock %ls (error %lu)\n", path, GetLastError());
        return 1;
    }
    std::fputs("holding\n", stdout);
    std::fflush(stdout);

    char buffer[256];
    DWORD read = 0;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    CloseHandle(file);
    return 0;
}
