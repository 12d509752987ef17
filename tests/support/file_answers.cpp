/*
 * Answers the runtime's file choosers through a hook installed for the object's life: each request
 * is appended to asked_, then answered from queue_, which next and cancel fill in the order
 * dialogs open.
 */
#include "tests/support/file_answers.h"

#include <gtest/gtest.h>

namespace testsupport {

FileAnswers::FileAnswers()
{
    rt::files::setHook([this](const rt::files::Request &r) {
        asked_.push_back(r);
        // Nothing queued: the test fails and the dialog is cancelled.
        return queue_.take(r.caption, r.caption + QStringLiteral(" / ") + r.path).value_or(QString());
    });
}

FileAnswers::~FileAnswers()
{
    rt::files::setHook({});
}

FileAnswers &FileAnswers::next(const QString &path, const QString &captionPart)
{
    queue_.push(path, captionPart);
    return *this;
}

FileAnswers &FileAnswers::cancel(const QString &captionPart)
{
    queue_.push(QString(), captionPart);
    return *this;
}

} // namespace testsupport
