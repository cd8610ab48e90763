/*
 * Lets tests read, damage and compare saved files as raw bytes, without going through the code
 * that wrote them. GameManager and UserData are shared instances, so SetUp points them at a new
 * directory and initialises both before each test body runs.
 */
#pragma once
// A fresh writable directory per test, the log captured, and the game manager and user data
// started afresh on it, as on a first launch.

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Persistence/UserData.h"
#include "game/GameTestSupport.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class SaveDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the two init calls, because UserData creates its files in this
        // directory as it starts.
        dir_ = useFreshWritableDir("plonkit-shell");
        ASSERT_FALSE(dir_.empty());
        // The sink holds this, so TearDown has to remove it before the fixture is destroyed.
        pk::setLogSink([this](const std::string& line) { lines_.push_back(line); });
        ComBoardManager::resetBoards(22, 10);
        GameManager::getInstance()->init();
        UserData::getInstance()->init();
        // Drops what the first launch logged, so a test counts only the lines it causes itself.
        lines_.clear();
    }

    void TearDown() override {
        pk::setLogSink({});
        removeWritableDir(dir_);
    }

    /// Reads the directory again, as the next launch would.
    void relaunch() {
        // lines_ is kept, so later counts include what this launch logs.
        GameManager::getInstance()->init();
        UserData::getInstance()->init();
    }

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    // A missing file gives an empty vector, not an error.
    std::vector<uint8_t> readBytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Counts matching lines, not matches: a line holding the text twice counts once.
    int countLines(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    // Reads little-endian: 39 05 00 00 (hex) gives 1337. The caller must make sure that at + 3 is
    // inside bytes.
    static int32_t int32At(const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                                    uint32_t{bytes[at + 3]} << 24);
    }
    static void putInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }

    std::filesystem::path dir_;
    std::vector<std::string> lines_;
};
