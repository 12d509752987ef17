#pragma once
// A control built and given the object name tests and placements find it
// by, in one expression:  auto *piece = common::form::nomme(new QLineEdit(this), "PIECE");
#include <QString>

namespace common::form {

template <class W>
W *nomme(W *w, const char *nom)
{
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

} // namespace common::form
