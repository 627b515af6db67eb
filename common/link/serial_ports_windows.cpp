#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "serial_ports.h"

namespace tick {

namespace {

// Registry text is UTF-16; the listing, like the rest of the programs' own output, is UTF-8.
std::string utf8(const wchar_t* text, DWORD length) {
    if (length == 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                              nullptr);
    }
    return out;
}

class RegistryKey {
  public:
    explicit RegistryKey(const wchar_t* path) {
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~RegistryKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

}  // namespace

// Every serial port driver enters its ports here while they are present, a USB adapter only
// while it is plugged in.
std::vector<ListedPort> system_serial_ports() {
    const RegistryKey key(L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
    if (key.get() == nullptr) return {};
    std::vector<RegistryValue> values;
    // A value's name is at most 16383 characters; a port's name is short.
    std::vector<wchar_t> name(16384);
    std::vector<wchar_t> data(256);
    for (DWORD index = 0;; ++index) {
        DWORD name_length = static_cast<DWORD>(name.size());
        DWORD data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG result =
            ::RegEnumValueW(key.get(), index, name.data(), &name_length, nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &data_bytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        // The data may or may not end with its terminating zero.
        DWORD data_length = data_bytes / sizeof(wchar_t);
        while (data_length > 0 && data[data_length - 1] == L'\0') --data_length;
        values.push_back({utf8(name.data(), name_length), utf8(data.data(), data_length)});
    }
    return serial_ports_of(values);
}

bool serial_device_exists(const std::string& path) {
    // A port opens as \\.\NAME: NAME is a DOS device, which the system can be asked about
    // without opening it. Another name with two backslashes is not one: it is left to the open.
    const std::string_view device_prefix = "\\\\.\\";
    if (path.starts_with("\\\\") && !path.starts_with(device_prefix)) return true;
    const std::string name = path.starts_with(device_prefix) ? path.substr(4) : path;
    if (name.empty()) return false;
    // The variable's text is in the ANSI code page, as the open takes it.
    const int size =
        ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
    std::vector<wchar_t> target(4096);
    return ::QueryDosDeviceW(wide.c_str(), target.data(), static_cast<DWORD>(target.size())) != 0;
}

}  // namespace tick
