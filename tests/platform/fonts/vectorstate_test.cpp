// The upper halves of the AVX registers are left unused after a font
// look-up, and after clearing them by hand.
#include "platform/fonts/fontresolver.h"
#include "platform/vectorstate.h"

#include <QHash>
#include <QString>
#include <cpuid.h>
#include <gtest/gtest.h>

using namespace bralvo::platform;

namespace {

// Whether the CPU reports which register states are in use (XINUSE).
bool canReadStatesInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d))
        return false;
    return (a & (1u << 2)) != 0;
}

bool upperHalvesInUse()
{
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1u << 2)) != 0; // the YMM upper-half state
}

// Plain code with the instruction written out: a function compiled for
// AVX would clear the halves again on its way out. Only run with AVX.
void fillUpperHalves()
{
    asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}

} // namespace

TEST(VectorState, ClearingLeavesTheUpperHalvesUnused)
{
    if (!canReadStatesInUse())
        GTEST_SKIP() << "this CPU does not report its register states in use";
    fillUpperHalves();
    ASSERT_TRUE(upperHalvesInUse());
    clearUpperVectorState();
    EXPECT_FALSE(upperHalvesInUse());
}

// Qt's seeded string hashing may leave them in use on some CPUs; the
// resolver clears them after its look-up, first or cached.
TEST(VectorState, FontLookUpsLeaveTheUpperHalvesUnused)
{
    if (!canReadStatesInUse())
        GTEST_SKIP() << "this CPU does not report its register states in use";
    for (int round = 0; round < 2; ++round) {
        fillUpperHalves();
        EXPECT_FALSE(resolveFont(QStringLiteral("Arial"), 0).fileName.isEmpty());
        EXPECT_FALSE(upperHalvesInUse()) << "round " << round;
    }
}
