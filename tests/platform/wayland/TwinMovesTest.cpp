// The twin of a move: where Qt's pointer and the followed one both report a
// motion, the second report of it is dropped, and nothing else is.
#include "platform/wayland/WaylandPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int qts = 0, own = 0;  // two devices, told apart by their addresses
const void* const Qt = &qts;
const void* const Own = &own;

struct Move {
    const void* from;
    QPointF at;
    bool twin;  // dropped as the move before's twin
};

struct Case {
    std::string what;
    std::vector<Move> moves;
};

TEST(TwinMoves, OnlyTheSecondReportOfOneMotionIsDropped)
{
    const std::vector<Case> cases = {
        {"the first move ever counts", {{Qt, {10, 20}, false}}},
        {"Qt's, then the own pointer's report of it",
         {{Qt, {10, 20}, false}, {Own, {10, 20}, true}, {Qt, {11, 20}, false}, {Own, {11, 20}, true}}},
        {"the own pointer's first, then Qt's", {{Own, {5, 5}, false}, {Qt, {5, 5}, true}}},
        {"an edge pixel only the own pointer reports", {{Qt, {10, 20}, false}, {Own, {10, 20}, true},
                                                        {Own, {0, 20}, false}, {Own, {1, 20}, false}}},
        {"one device twice at one place: two moves", {{Qt, {3, 4}, false}, {Qt, {3, 4}, false}}},
        {"the other device somewhere else", {{Qt, {3, 4}, false}, {Own, {3, 5}, false}}},
        {"reports alternating at one place: all but the first dropped (no move between them)",
         {{Qt, {7, 7}, false}, {Own, {7, 7}, true}, {Qt, {7, 7}, true}, {Own, {7, 7}, true}}},
    };
    for (const Case& c : cases) {
        TwinMoves twins;
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            EXPECT_EQ(twins.IsTwin(m.from, m.at), m.twin) << c.what << ", move " << i + 1;
        }
    }
}

}  // namespace
