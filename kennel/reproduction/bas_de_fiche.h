#pragma once
// The foot the reproduction forms share: the comment memo under its prompt
// and the OK and Annuler buttons, added to the form's main layout.
#include "runtime/form/form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

inline void basDeFiche(rt::form::UpdateForm &form, QVBoxLayout *top, const QString &prompt)
{
    top->addWidget(new QLabel(prompt, &form));
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("COMMENTAIRES"));
    form.bindMemo(memo, QStringLiteral("COMMENTAIRES"));
    top->addWidget(memo, 1);
    auto *boutons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setObjectName(QStringLiteral("OK"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), &form);
    annuler->setObjectName(QStringLiteral("CANCEL"));
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    top->addLayout(boutons);
    form.setOkButton(ok);
    form.setCancelButton(annuler);
}

} // namespace kennel::reproduction
