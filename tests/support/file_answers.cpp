#include "tests/support/file_answers.h"

#include <gtest/gtest.h>

namespace testsupport {

FileAnswers::FileAnswers()
{
    rt::files::setHook([this](const rt::files::Request &r) {
        asked_.push_back(r);
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected file chooser: " << r.caption.toStdString() << " / "
                          << r.path.toStdString();
            return QString();
        }
        const Answer a = queue_.front();
        queue_.pop_front();
        if (!a.captionPart.isEmpty()) {
            EXPECT_TRUE(r.caption.contains(a.captionPart))
                << "chooser caption \"" << r.caption.toStdString() << "\" lacks \""
                << a.captionPart.toStdString() << "\"";
        }
        return a.path;
    });
}

FileAnswers::~FileAnswers()
{
    rt::files::setHook({});
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " file chooser answer(s) left unused";
}

FileAnswers &FileAnswers::next(const QString &path, const QString &captionPart)
{
    queue_.push_back({path, captionPart});
    return *this;
}

FileAnswers &FileAnswers::cancel(const QString &captionPart)
{
    queue_.push_back({QString(), captionPart});
    return *this;
}

} // namespace testsupport
