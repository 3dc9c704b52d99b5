#pragma once

#include <QString>
#include <QStringList>

// What differs between clients and vendors, which are otherwise kept alike: their table
// and columns, and the words of their messages.
struct PartnerKind
{
    QString table;
    QString listAlias; // the table's alias in the list's statement
    QString codeColumn;
    QString nameColumn;
    QString nameCaption;         // for the duplicate-name message ("客户简称")
    QString stopColumn;          // suspended
    QStringList suspendGuards;   // amounts that must be 0 before suspending
    QStringList deleteGuards;    // amounts that must be 0 before deleting
    QString typeMissing;
    QString cannotSuspend;
    QString cannotDelete;

    static const PartnerKind &client();
    static const PartnerKind &vendor();
};
