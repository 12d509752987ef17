/*
 * Starts the kennel's main frame inside a temporary program folder, then checks it is shown and
 * accepts a close.
 */
#include "kennel/frame/kennel_program.h"
#include "tests/support/program_folder.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(KennelStart, FrameOpensAndClosesCleanly)
{
    testsupport::TempProgramFolder folder;
    QWidget *frame = kennel::startFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->close());
}
