#pragma once
// What the shared layer gives the update forms of both programs: the
// message catalogue (STANDARDWARNING), opening a table, the integrity
// procedures (RISNAP, RIDELETE, RIUPDATE from a form), the record numbering
// with the tables' id limits, the keys' labels, the window placement in the
// INI file and the date picker.
#include "runtime/form/services.h"

namespace common::form {

class FormServices : public rt::form::Services {
public:
    int message(int number, const QString &text1 = {}, const QString &text2 = {}) override;
    void openTable(rt::Context &ctx, rt::db::Table &table) override;
    void snapshot(rt::Context &ctx, const QString &label) override;
    int deleteRecord(rt::Context &ctx, const QString &label) override;
    int updateRecord(rt::Context &ctx, const QString &label) override;
    int updateRecordWith(rt::Context &ctx, const QString &label, const rt::form::WriteWith &with) override;
    int deleteRecordWith(rt::Context &ctx, const QString &label, const rt::form::WriteWith &with) override;
    rt::form::Numbered number(rt::db::Table &table, QString *text) override;
    QString refusalCaption(const QString &text) override;
    QString keyLabel(const rt::db::TableDecl &decl, int key) override;
    void restorePlacement(const QString &procedure, const QString &iniFile, QWidget *window) override;
    void savePlacement(const QString &procedure, const QString &iniFile, QWidget *window) override;
    void pickDate(std::int32_t &date, int yPos, QWidget *parent) override;
    std::optional<rt::form::Typing> typingOfField(const QString &field) const override;
};

// How a field of the data is typed by what it holds, known by its name,
// in a form or in a window that binds no field: a phone or a SIRET holds
// only digits (rt::form::Typing::Digits); a postcode (abroad with a letter
// or a minus), an INSEE code (2A, 2B), an APE code (0147Z) or a breeder
// number is a code (Typing::Code); none for any other field.
std::optional<rt::form::Typing> typingOfField(const QString &field);

// The program's one instance.
FormServices &services();

} // namespace common::form
