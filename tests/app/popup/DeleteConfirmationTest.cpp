/*
 * Checks the wording of the delete confirmation against a table of locales, clip counts and
 * pinboard counts.
 */
#include "app/popup/DeleteConfirmation.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// The counts are written as the user's locale groups them.
TEST(DeleteConfirmationTest, CountsAreGroupedAsTheLocaleWritesThem)
{
    // A count of one is put in words, and the pinboard sentence is dropped when that count is
    // zero.
    struct Case {
        QLocale locale;
        int count;
        int onPinboards;
        const char* message;
        const char* informative;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1000000, 12345, "Delete 1,000,000 clips?",
         "12,345 are on a pinboard. This can't be undone."},
        {QLocale(QLocale::German, QLocale::Germany), 1000000, 1, "Delete 1.000.000 clips?",
         "One is on a pinboard. This can't be undone."},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 0, "Delete this clip?", "This can't be undone."},
        {QLocale::c(), 2999, 0, "Delete 2999 clips?", "This can't be undone."},
    };
    const QLocale before;
    for (const Case& c : cases) {
        // of() is given no locale, so the default set here decides the grouping.
        QLocale::setDefault(c.locale);
        const auto texts = DeleteConfirmation::of(c.count, c.onPinboards);
        EXPECT_EQ(texts.message.toStdString(), c.message);
        EXPECT_EQ(texts.informative.toStdString(), c.informative);
    }
    // The default locale belongs to the whole process, so later tests would inherit the last
    // row's.
    QLocale::setDefault(before);
}

}
}
