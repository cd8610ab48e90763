// Saved files damaged every way a disk or a kill can: each bit flipped, each byte inverted, each
// length cut, and random files. Whatever the damage, starting reads only values the game can
// write, and no file but an accepted "data.sav" (written back as read) is changed.

#include "game/Persistence/SaveDirFixture.h"

#include <functional>
#include <random>

namespace {

struct SavedKind {
    const char* file;
    std::vector<uint8_t> (*sound)();
};

// A game in progress, the settings and the achievements as a player's folder holds them.
std::vector<uint8_t> savedGame() {
    ModeSave save;
    save.canContinue = true;
    save.score = 4321;
    save.level = 3;
    save.goal = 12;
    save.combo = 2;
    save.hardCount = 3;
    save.clock = save.clockCopy = 95;
    save.holdType = GROUP_T;
    save.holdColor = COLOR_RED;
    save.holdAngle = 2;
    save.holdThunders1 = 1;
    for (int column = 0; column < 9; ++column) save.cell(column, 0) = 1;
    save.cell(4, 1) = 1;
    return save.toBytes();
}

std::vector<uint8_t> settings() {
    std::vector<uint8_t> bytes(UserData::DATA_FILE_SIZE, 0);
    bytes[0] = 1;
    bytes[22] = 1;
    bytes[6] = 0x39;
    bytes[7] = 0x30; // classic best 12345
    return bytes;
}

std::vector<uint8_t> achievements() {
    std::vector<uint8_t> bytes(Archievement::FILE_SIZE, 0);
    bytes[0] = bytes[2] = bytes[12] = 1;
    bytes[8] = 42;
    bytes[36] = 3;
    return bytes;
}

// Where each field of "data.sav" sits: a shorter file gives the fields it covers whole.
constexpr std::pair<size_t, size_t> SETTINGS_FIELDS[] = {{0, 1},  {1, 1},  {2, 4},  {6, 4},
                                                         {10, 4}, {14, 4}, {18, 4}, {22, 1}};

// An accepted settings file is written back whole, with the fields it covered as they were read.
bool rewrittenAsRead(const std::vector<uint8_t>& read, const std::vector<uint8_t>& now) {
    if (now.size() != UserData::DATA_FILE_SIZE) return false;
    for (auto [offset, width] : SETTINGS_FIELDS) {
        if (offset + width > read.size()) continue;
        for (size_t at = offset; at < offset + width; ++at) {
            if (read[at] != now[at]) return false;
        }
    }
    return true;
}

const SavedKind KINDS[] = {{"classic.sav", savedGame}, {"data.sav", settings}, {"archievement.sav", achievements}};

} // namespace

class DamagedFiles : public SaveDirTest {
protected:
    // Thousands of starts, each writing with a sync: a memory-backed folder where there is one.
    void SetUp() override {
        SaveDirTest::SetUp();
        if (!std::filesystem::is_directory("/dev/shm")) return;
        std::string pattern = "/dev/shm/plonkit-damage-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        removeWritableDir(dir_);
        dir_ = pattern;
        pk::FileUtils::getInstance()->setWritablePath(pattern + "/");
    }

    // Starts on the folder with `kind` replaced by `damaged` and checks what the game took.
    void startWith(const SavedKind& kind, const std::vector<uint8_t>& damaged, const std::string& what) {
        for (const SavedKind& other : KINDS) writeBytes(other.file, other.sound());
        writeBytes(kind.file, damaged);
        relaunch();
        UserData* data = UserData::getInstance();
        const ModeSave game = data->getSaveFile(MODE_CLASSIC);
        ASSERT_TRUE(game == ModeSave{} || (game.isPlausible() && game.toBytes() == readBytes("classic.sav"))) << what;
        for (int mode = 0; mode < 4; ++mode) ASSERT_GE(data->getHighScore(eGameMode(mode)), 0) << what;
        const Archievement& record = data->getArchievement();
        ASSERT_TRUE(record.getClearedLines() >= 0 && record.getTimeSeconds() >= 0 && record.getTimeGamesFinished() >= 0)
            << what;
        for (const SavedKind& other : KINDS) {
            const std::vector<uint8_t> expected = other.file == kind.file ? damaged : other.sound();
            const std::vector<uint8_t> now = readBytes(other.file);
            const bool settings = std::string(other.file) == "data.sav";
            ASSERT_TRUE(now == expected || (settings && rewrittenAsRead(expected, now)))
                << what << ": " << other.file << " changed";
        }
    }

    void eachKind(const std::function<void(const SavedKind&, std::vector<uint8_t>)>& damage) {
        for (const SavedKind& kind : KINDS) {
            damage(kind, kind.sound());
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(DamagedFiles, EveryBitFlipped) {
    eachKind([&](const SavedKind& kind, std::vector<uint8_t> bytes) {
        for (size_t bit = 0; bit < bytes.size() * 8 && !HasFatalFailure(); ++bit) {
            const auto mask = static_cast<uint8_t>(1u << (bit % 8));
            bytes[bit / 8] ^= mask;
            startWith(kind, bytes, std::string(kind.file) + " bit " + std::to_string(bit));
            bytes[bit / 8] ^= mask;
        }
    });
}

TEST_F(DamagedFiles, EveryByteInverted) {
    eachKind([&](const SavedKind& kind, std::vector<uint8_t> bytes) {
        for (size_t at = 0; at < bytes.size() && !HasFatalFailure(); ++at) {
            bytes[at] = static_cast<uint8_t>(~bytes[at]);
            startWith(kind, bytes, std::string(kind.file) + " byte " + std::to_string(at));
            bytes[at] = static_cast<uint8_t>(~bytes[at]);
        }
    });
}

TEST_F(DamagedFiles, EveryLengthCut) {
    eachKind([&](const SavedKind& kind, std::vector<uint8_t> bytes) {
        for (size_t length = 0; length < bytes.size() && !HasFatalFailure(); ++length) {
            startWith(kind, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                      std::string(kind.file) + " cut to " + std::to_string(length));
        }
    });
}

TEST_F(DamagedFiles, RandomFiles) {
    std::mt19937 random(16);
    eachKind([&](const SavedKind& kind, std::vector<uint8_t> bytes) {
        for (int file = 0; file < 200 && !HasFatalFailure(); ++file) {
            std::vector<uint8_t> noise(std::uniform_int_distribution<size_t>(0, bytes.size() * 2)(random));
            for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
            startWith(kind, noise, std::string(kind.file) + " random file " + std::to_string(file));
        }
    });
}
