#pragma once
// Answers the file choosers a test makes the program open, as MessageAnswers
// answers its message boxes. Queue the answers in the order the dialogs will
// open: a path (as the user would pick it) or a cancel. A dialog that opens
// with no answer queued, or an answer left over when the object ends, fails
// the test.
//
//   testsupport::FileAnswers files;
//   files.next(folder.file("Sauvegardes/essai.zip"), "archive");
//   // … click the button that opens the chooser …
//   EXPECT_EQ(files.asked().back().filter, "ZIP (*.zip)");
#include "runtime/files.h"
#include "tests/support/answer_queue.h"

#include <QString>
#include <vector>

namespace testsupport {

class FileAnswers {
public:
    FileAnswers();
    ~FileAnswers();
    FileAnswers(const FileAnswers &) = delete;
    FileAnswers &operator=(const FileAnswers &) = delete;

    // The next dialog answers path; when captionPart is given, the dialog's
    // caption must contain it.
    FileAnswers &next(const QString &path, const QString &captionPart = {});
    // The next dialog is cancelled.
    FileAnswers &cancel(const QString &captionPart = {});
    // Every dialog opened so far, in order.
    const std::vector<rt::files::Request> &asked() const { return asked_; }

private:
    AnswerQueue<QString> queue_{"file chooser"};
    std::vector<rt::files::Request> asked_;
};

} // namespace testsupport
