#pragma once
// The foot the reproduction forms share: the comment memo under its prompt
// and the OK and Annuler buttons, added to the form's main layout.
#include "runtime/form/form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

// Returns the row of OK and Annuler (for a button beside them).
inline QHBoxLayout *basDeFiche(rt::form::UpdateForm &form, QVBoxLayout *top, const QString &prompt)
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
    return boutons;
}

// "Fiche N° ", "Créée le :", "Modifiée le :" on one row: the id bound,
// the two date labels returned for the form's refresh.
inline std::pair<QLabel *, QLabel *> enteteFiche(rt::form::UpdateForm &form, QVBoxLayout *top)
{
    auto *row = new QHBoxLayout;
    auto label = [&form](const char *name) {
        auto *l = new QLabel(&form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    QLabel *id = label("ID");
    form.bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n_7"));
    QLabel *creation = label("DATECREATION"), *modification = label("DATEMODIFICATION");
    row->addWidget(new QLabel(QString::fromUtf8("Fiche N° "), &form));
    row->addWidget(id);
    row->addSpacing(12);
    row->addWidget(new QLabel(QString::fromUtf8("Créée le :"), &form));
    row->addWidget(creation);
    row->addSpacing(12);
    row->addWidget(new QLabel(QString::fromUtf8("Modifiée le :"), &form));
    row->addWidget(modification);
    row->addStretch();
    top->addLayout(row);
    return {creation, modification};
}

// A date entry with its calendar button ("Choisir une date") in a row of
// `grid`; the button in *button when asked.
inline QLineEdit *champDate(rt::form::UpdateForm &form, QGridLayout *grid, int row, const QString &texte,
                            const char *boutonName, const char *field, QPushButton **button = nullptr)
{
    auto *b = new QPushButton(texte, &form);
    b->setObjectName(QString::fromLatin1(boutonName));
    b->setAutoDefault(false);
    b->setToolTip(QString::fromUtf8("Choisir une date"));
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QString::fromLatin1(field));
    edit->setMaximumWidth(110);
    grid->addWidget(b, row, 0);
    grid->addWidget(edit, row, 1);
    form.bindDate(edit, QString::fromLatin1(field), b);
    if (button)
        *button = b;
    return edit;
}

} // namespace kennel::reproduction
