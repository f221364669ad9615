#include "platform/read_only_file.h"

#include <windows.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/platform_texts.h"
#include "platform/wide_text_win.h"

namespace tolvek {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::int64_t Join(DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(Join(info.nFileIndexHigh, info.nFileIndexLow)),
            Join(info.nFileSizeHigh, info.nFileSizeLow),
            Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace

bool IdentityOf(std::string_view utf8Path, FileIdentity& identity) {
    // Opened for nothing but its attributes, so even a file another program holds open
    // without sharing tells who it is.
    const HANDLE file = ::CreateFileW(win::Wide(utf8Path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (known) identity = IdentityFrom(info);
    return known;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) ::CloseHandle(AsHandle(handle_));
}

bool ReadOnlyFile::Open(std::string_view utf8Path, std::string& reason) {
    std::string ignored;
    Close(ignored);
    const std::wstring path = win::Wide(utf8Path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = SystemErrorText(EISDIR);
        return false;
    }
    // Shared for reading only: while the source is read, no other program may write it.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = win::LastErrorText();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || ::GetFileInformationByHandle(file, &info) == 0) {
        reason = ::GetFileType(file) != FILE_TYPE_DISK ? platformtext::kNotARegularFile
                                                       : win::LastErrorText();
        ::CloseHandle(file);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    identity_ = IdentityFrom(info);
    return true;
}

std::int64_t ReadOnlyFile::Read(void* into, std::size_t size, std::string& reason) {
    // One ReadFile is asked for at most 2 GiB less a byte (its DWORD count would take nearly
    // 4 GiB); larger requests are read in parts by the caller's loop anyway.
    const DWORD wanted = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    DWORD done = 0;
    if (::ReadFile(AsHandle(handle_), into, wanted, &done, nullptr) != 0) return done;
    reason = win::LastErrorText();
    return -1;
}

std::int64_t ReadOnlyFile::ReadAt(void* into, std::size_t size, std::int64_t offset,
                                  std::string& reason) {
    LARGE_INTEGER here{};
    LARGE_INTEGER none{};
    if (::SetFilePointerEx(AsHandle(handle_), none, &here, FILE_CURRENT) == 0 ||
        !Seek(offset, reason)) {
        if (reason.empty()) reason = win::LastErrorText();
        return -1;
    }
    const std::int64_t n = Read(into, size, reason);
    if (!Seek(here.QuadPart, reason)) return -1;
    return n;
}

bool ReadOnlyFile::Seek(std::int64_t offset, std::string& reason) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (::SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN) != 0) return true;
    reason = win::LastErrorText();
    return false;
}

bool ReadOnlyFile::Close(std::string& reason) {
    if (!IsOpen()) return true;
    const BOOL closed = ::CloseHandle(AsHandle(handle_));
    handle_ = kClosed;
    if (closed != 0) return true;
    reason = win::LastErrorText();
    return false;
}

}  // namespace tolvek
