// The typed texts the bill, its receipts and the lists print, in one
// table: where each is typed (its owner and its field's caption), the
// column the print query and the windows keep it by, and the bracketed
// names the layouts print it by (the bill's "db_firma_ulica", a receipt's
// or a list's "db_ulica"). Every rule about who may shorten a text asks
// its owner here, never a caption.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace bralvo::app {

// Who holds a printed text, that is where the user types it.
enum class TextOwner {
    None,      // the program's own figures, the period's dates
    Bill,      // the bill editor
    Account,   // the accounts window, chosen in the bill
    Note,      // the notes window, chosen in the bill
    Customer,  // the customers window, chosen in the bill
    Firm,      // the users and firm window
    User,      // the users and firm window, per user
    Settings,  // the settings window
    Receipt,   // typed when a receipt is printed (its number and purpose)
    Filter,    // the lists' filters (category, item, sums)
};

// The field a printed text is typed in, as the messages tell it:
// caption "Ulica", where "firma".
struct TypedField {
    QString caption, where;
    TextOwner owner = TextOwner::None;
};

// The field of a bracketed name of the bill layouts ("db_firma_ulica",
// "fakturujemvam"); no owner for a name no one types.
TypedField TypedFieldOf(const QString &name);

// The field of a bracketed name of the receipts and the lists
// ("db_ulica"). asked: a receipt's number and purpose (db_vs1, db_vs2)
// were typed at print (UI texts 301 and 302), not taken from the bill.
TypedField DocumentFieldOf(const QString &name, bool asked = false);

// The names the receipts and the lists print held texts by ("db_ulica",
// "db_odberatelovi").
QStringList HeldDocumentNames();

// The columns the users and customers windows hold the text printed by
// a bracketed name of the bill, a receipt or a list in ("firma_psc",
// "uzivatel" for the user's name): one, two for the customer of a lists'
// filter (its name and IČO, parted by kHeldJoin), none for another name.
QStringList PrintedHeldColumns(const QString &name);
inline constexpr QLatin1StringView kHeldJoin(" - ");

// The column of the firm's own table (firma) that a receipt's or a
// list's bracketed name prints ("db_psc": "psc"; its held column is
// "firma_" and that column, as the print queries name it); empty for a
// name that prints none of the firm's texts.
QString FirmColumnOf(const QString &name);

// The row column a bill's or a receipt's bracketed name "db_*" prints
// ("db_Firma_Ulica": "firma_ulica").
QString PrintedColumnOf(const QString &name);

// The object name of the field the bill editor or the settings window
// types the bill's text of a bracketed name in ("db_ks": "cbKS"), and
// the name of the text typed in such a field; empty for any other.
QString TypingFieldOf(const QString &name);
QString PrintedNameOf(const QString &field);

// Every such field: the bracketed name its text prints by, its object
// name, and its owner (Bill: the bill editor's, Settings: the settings
// window's), in the table's order.
struct TypingField {
    QString name, field;
    TextOwner owner = TextOwner::None;
};
QList<TypingField> TypingFields();

// The texts of one record by their columns (HeldColumns).
using HeldTexts = QHash<QString, QString>;

// The field of a held column, as the windows show it.
TypedField HeldFieldOf(const QString &column);

// The columns in the order the users and customers windows show their
// fields: the firm's, the user's, then the customer's.
QStringList HeldColumns();
// The columns of one owner (Firm, User or Customer), in that order.
QStringList HeldColumnsOf(TextOwner owner);

// The window the user shortens a held text in: UI text 105 ("Správa
// užívateľov") for the firm's and the user's, 146 ("Správa
// odberateľov") for the customer's; empty for other owners.
QString HoldingWindowOf(TextOwner owner);

// What shortening a text where it is typed does for a stored bill and
// the receipts printed from it: the one answer every question and
// refusal about a text that does not fit tells.
enum class Shortening {
    TooLate,       // nothing: the bill keeps the text it was issued with (the firm's, its user's)
    OnceRepicked,  // shows once the text's customer or account is picked again in the bill and it is saved
    NextPrint,     // shows the next time the bill prints (its own texts, its note's, the settings')
};
Shortening WhatShorteningDoes(TextOwner owner);

// True for the texts an issued bill keeps as it was issued with and
// that the user can no longer change for it (WhatShorteningDoes: too
// late): the firm's and its user's. A customer's text is changed for a
// bill by picking the customer again.
bool KeptByBill(TextOwner owner);

// True for the texts a receipt prints from the rows its bill was issued
// with: the firm's, the user's and the customer's.
bool KeptByReceipt(TextOwner owner);

// False for every text: the bill list and the overviews print the texts
// as they are now, each changeable where it is typed.
bool KeptByList(TextOwner owner);

} // namespace bralvo::app
