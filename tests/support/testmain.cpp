// Test entry: a QApplication on the offscreen platform, so widget and
// non-widget tests share one main and never need a display. Every
// temporary folder of the run lies in its run folder.
#include "tests/support/runleftovers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    bralvo::test::runleftovers::enterRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
