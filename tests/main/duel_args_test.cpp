// The duel driver run beside Main's own script argument: the duel plays, the script is Main's.
#include <gtest/gtest.h>

#include <string>

#include "main/exe_run.h"

namespace velmora {
namespace {

TEST(DuelDriverArgs, RunScriptArgumentIsLeftToMain) {
    for (const char* args : {"--duel-test --run=test/moves", "--run=test/moves --duel-test"}) {
        const test::ExeRun r = test::run_velmora(args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_EQ(r.out.rfind("DUEL match=1 teams=kapi:bao ", 0), 0u) << args << ": " << r.out;
    }
}

}  // namespace
}  // namespace velmora
