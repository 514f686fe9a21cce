// The answer times of a link: slow answers outlast a burst of quick ones for two minutes, and go
// after that unless among the last few.
#include "link/answer_measure.h"

#include <gtest/gtest.h>

namespace {

TEST(AnswerMeasure, NoneUntilAnAnswerIsNoted) {
    CAnswerMeasure m;
    EXPECT_EQ(m.Slowest(0), -1);
    m.Note(40, 1000);
    EXPECT_EQ(m.Slowest(1000), 40);
    m.Forget();
    EXPECT_EQ(m.Slowest(1000), -1);
}

TEST(AnswerMeasure, ASlowAnswerOutlastsABurstOfQuickOnesForTheSpan) {
    CAnswerMeasure m;
    m.Note(900, 1000);
    int64_t now = 1000;
    for (int i = 0; i < 200; ++i) m.Note(30, now += 10);
    EXPECT_EQ(m.Slowest(now), 900);
    EXPECT_EQ(m.Slowest(1000 + CAnswerMeasure::kSpanMs * 5 / 6 - 1), 900) << "gone before its span";
    EXPECT_EQ(m.Slowest(1000 + CAnswerMeasure::kSpanMs + 1), 30) << "kept past its span";
}

TEST(AnswerMeasure, TheLastFewAnswersStayWhateverTheirAge) {
    CAnswerMeasure m;
    for (int i = 0; i < CAnswerMeasure::kRecent; ++i) m.Note(i == 0 ? 700 : 20, 0);
    EXPECT_EQ(m.Slowest(10 * CAnswerMeasure::kSpanMs), 700);
    m.Note(20, 10 * CAnswerMeasure::kSpanMs);
    EXPECT_EQ(m.Slowest(10 * CAnswerMeasure::kSpanMs), 20);
}

}  // namespace
