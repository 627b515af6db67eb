#pragma once
// Test fixture: each test runs in a fresh folder of its own, which is the current directory, so
// that settings files are named as the programs name them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tick {

// A name in UTF-8, as the programs give them, as a path on every system.
inline std::filesystem::path utf8_path(std::string_view name) {
    return {std::u8string(name.begin(), name.end())};
}

class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        const auto temporary = std::filesystem::temp_directory_path();
        for (int attempt = 0; folder_.empty() && attempt < 100; ++attempt) {
            auto candidate = temporary / ("tick-settings-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) folder_ = std::move(candidate);
        }
        ASSERT_FALSE(folder_.empty());
        // The owner's alone, as a private temporary folder is.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }

    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream file(utf8_path(name), std::ios::binary | std::ios::trunc);
        file << bytes;
        ASSERT_TRUE(file.good()) << name;
    }

    static std::string get(const std::string& name) {
        std::ifstream file(utf8_path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Every entry of a folder, hidden ones included, sorted.
    static std::vector<std::string> entries(const std::string& folder = ".") {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(utf8_path(folder))) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t mode_of(const std::string& name) {
        struct stat status {};
        EXPECT_EQ(::stat(name.c_str(), &status), 0) << name;
        return status.st_mode & 07777;
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

}  // namespace tick
