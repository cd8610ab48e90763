// The game's random numbers are the same on every platform: the C generator and the integer draw
// give the desktop libraries' sequences, here compared with them where they are the libraries in
// use, and pinned to values so that other libraries (the browser build's) are held to them too.

#include <pk/base/Random.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One row of the table below. The test draws as many numbers as `first` holds, so a row can be
// made longer without touching the loop.
struct PinnedDraws {
    unsigned seed;
    std::vector<int> first;
};

// Seeds 0 and 1 share the same values because glibc's generator takes seed 0 as 1, and cSrand has
// to do the same.
const PinnedDraws C_SEQUENCES[] = {
    {0, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335}},
    {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335}},
    {42, {71876166, 708592740, 1483128881, 907283241, 442951012, 537146758}},
};

TEST(RandomTest, CGeneratorGivesPinnedSequences) {
    for (const PinnedDraws& pinned : C_SEQUENCES) {
        pk::cSrand(pinned.seed);
        std::vector<int> drawn;
        for (size_t i = 0; i < pinned.first.size(); ++i) drawn.push_back(pk::cRand());
        EXPECT_EQ(drawn, pinned.first) << "seed " << pinned.seed;
    }
}

TEST(RandomTest, RandomIntGivesPinnedSequence) {
    // Three draws for each upper bound in turn: the first three values lie in -2..0, the next
    // three in -2..1, and the last three in -2..2147483647.
    const std::vector<int64_t> expected = {-2, -2, 0,  -1, -1, 1,  4,  2,          6,         1,        4,
                                           1,  6,  -1, -1, 41, 25, -1, 1865736919, 818064852, 843837182};
    // Seeded once for all seven ranges, so a range that used one raw draw too many or too few
    // would shift the values after it.
    pk::seedRandomEngine(7);
    std::vector<int64_t> drawn;
    for (int64_t highest : {0, 1, 6, 9, 13, 100, 2147483647}) {
        for (int i = 0; i < 3; ++i) drawn.push_back(pk::randomInt(-2, highest));
    }
    EXPECT_EQ(drawn, expected);
}

TEST(RandomTest, RandomIntStaysInItsRange) {
    pk::seedRandomEngine(3);
    for (int i = 0; i < 1000; ++i) {
        // Both ends belong to the range: 5 and 11 are valid results, and a range of one value, as
        // in the last check, can only give that value.
        const int64_t value = pk::randomInt(5, 11);
        ASSERT_GE(value, 5);
        ASSERT_LE(value, 11);
    }
    EXPECT_EQ(pk::randomInt(4, 4), 4);
}

TEST(RandomTest, ShuffleGivesPinnedOrders) {
    struct Case {
        int size;
        std::vector<int> order;
    };
    const Case cases[] = {{1, {0}},
                          {2, {1, 0}},
                          {7, {3, 6, 0, 1, 2, 5, 4}},
                          {10, {3, 8, 5, 2, 4, 6, 7, 1, 9, 0}},
                          {70000, {8986, 12675, 36710, 27644, 37101, 63324, 60092, 13754, 40058, 36248}}};
    for (const Case& c : cases) {
        // Seeded again for each size, so a row does not depend on the rows before it.
        pk::seedRandomEngine(5);
        std::vector<int> values(static_cast<size_t>(c.size));
        // Each value starts as its own index, so the result reads directly as a permutation: {1,
        // 0} means the two swapped places.
        std::iota(values.begin(), values.end(), 0);
        pk::randomShuffle(values.begin(), values.end());
        // Only the first ten positions are pinned; the min keeps a shorter vector from being
        // padded with zeros.
        values.resize(std::min<size_t>(values.size(), 10));
        EXPECT_EQ(values, c.order) << c.size << " values";
    }
}

#ifdef __GLIBC__
TEST(RandomTest, CGeneratorMatchesGlibc) {
    // The last seed is the largest unsigned one, which turns negative if it is read as a signed
    // 32-bit number.
    for (unsigned seed : {0u, 1u, 2u, 42u, 123456789u, 4294967295u}) {
        std::srand(seed);
        pk::cSrand(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(pk::cRand(), std::rand()) << "seed " << seed << " draw " << i;
    }
}
#endif

#ifdef __GLIBCXX__
TEST(RandomTest, RandomIntMatchesLibstdcxx) {
    struct Range {
        int64_t lowest, highest;
    };
    // The widest range has 4294967295 values, one fewer than the 32-bit engine can give, so it
    // still fits into a single raw draw.
    for (const Range range :
         {Range{0, 0}, Range{0, 6}, Range{3, 9}, Range{-5, 5}, Range{0, 1000000007}, Range{0, 4294967294}}) {
        pk::seedRandomEngine(11);
        std::mt19937 reference(11);
        std::uniform_int_distribution<int64_t> distribution(range.lowest, range.highest);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(pk::randomInt(range.lowest, range.highest), distribution(reference))
                << range.lowest << ".." << range.highest;
        }
    }
}
#endif

#ifdef __GLIBCXX__
TEST(RandomTest, ShuffleMatchesLibstdcxx) {
    // Small ranges take two swaps from one draw; past 65536 values one draw a swap.
    for (int size : {0, 1, 2, 3, 10, 11, 65535, 65536, 70000}) {
        std::vector<int> ours(static_cast<size_t>(size)), theirs;
        std::iota(ours.begin(), ours.end(), 0);
        theirs = ours;
        pk::seedRandomEngine(9);
        std::mt19937 reference(9);
        pk::randomShuffle(ours.begin(), ours.end());
        std::shuffle(theirs.begin(), theirs.end(), reference);
        EXPECT_EQ(ours, theirs) << size << " values";
    }
}
#endif

} // namespace

namespace {

// The next draws of both game generators.
std::vector<int64_t> nextDraws() {
    // 700 draws run past the 624 words of an engine block, so a restored state must also refill
    // its block correctly.
    std::vector<int64_t> draws;
    for (int i = 0; i < 700; ++i) draws.push_back(pk::randomInt(0, 1000000));
    for (int i = 0; i < 40; ++i) draws.push_back(pk::cRand());
    return draws;
}

} // namespace

TEST(RandomTest, AStateTakenAndPutBackGivesTheSameDrawsAgain) {
    pk::seedRandomEngine(99);
    pk::cSrand(5);
    for (int i = 0; i < 1000; ++i) pk::randomInt(0, 9); // mid-way through the engine's block
    pk::cRand();
    const std::string state = pk::saveRandomState();
    EXPECT_EQ(pk::saveRandomState(), state) << "reading the state moves neither generator";
    const std::vector<int64_t> first = nextDraws();
    // Moves both generators elsewhere, so the equal draws below can only come from the restored
    // text.
    pk::seedRandomEngine(1);
    pk::cSrand(1);
    ASSERT_TRUE(pk::restoreRandomState(state));
    EXPECT_EQ(nextDraws(), first);
    EXPECT_EQ(state.find_first_not_of("0123456789abcdefr"), std::string::npos) << "one word, no spaces";
    // The same text on every platform: the seed, the draws since it, then the C generator.
    EXPECT_EQ(state.substr(0, 26), "r100000063"
                                   "00000000000003e8");
}

TEST(RandomTest, TextThatIsNoStateIsRefusedAndChangesNothing) {
    pk::seedRandomEngine(3);
    pk::cSrand(3);
    const std::string good = pk::saveRandomState();
    std::string tooManyDraws = good, rearAstray = good, upperCase = good;
    tooManyDraws.replace(2 + 8, 16, "00000000ffffffff"); // more draws than a run makes, and slow to skip
    rearAstray.replace(2 + 24 + 2, 2, "05");             // the C rear must sit 3 behind its front
    upperCase[10] = 'A';
    // Texts one character too short and one too long are both refused, and the last case has the
    // right length but no valid digit.
    const std::string cases[] = {
        "",         "r1",      good.substr(0, good.size() - 1), good + "0", "r2" + good.substr(2), tooManyDraws,
        rearAstray, upperCase, std::string(good.size(), 'z')};
    for (const std::string& text : cases) {
        EXPECT_FALSE(pk::restoreRandomState(text)) << text.substr(0, 40);
        // Compared after each text, so a restore that gave up halfway with one generator already
        // changed would show here.
        EXPECT_EQ(pk::saveRandomState(), good) << "a refused text leaves the generators";
    }
}
