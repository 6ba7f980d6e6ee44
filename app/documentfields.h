// Which documents print the texts the users and the customers windows
// keep, and the check those windows make at saving. A stored bill keeps
// the firm, the customer and the issuing user it was issued with and
// prints on whichever bill layout is in use then, its receipts with it;
// the bill list and the four overviews print the current firm and the
// names their filters chose (the user's name, the customer's name with
// its IČO). A text one of these documents cannot show whole would leave
// every such document cut or unprintable, so the windows do not take it.
// Which document prints which text is read from the layouts themselves,
// and every figure is a measured one (printedboxes.h, documentrefusals.h).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QLineEdit;

namespace bralvo::app {

// The texts of one record by the columns the bill's print query names
// them: "firma_nazov" ... "firma_icdph", "odberatel_nazov" ...
// "odberatel_icdph", "telefon", "fax", "email", "uzivatel_textpodpis",
// and "uzivatel" for the user's name. A text not given is not measured,
// and a box that prints it is left out.
using KeptTexts = QHash<QString, QString>;

// Where a document cuts a text of the record.
struct KeptTextCut {
    QString column;      // of the text ("firma_psc")
    QString document;    // the layout's file ("prijmovy_doklad.rpx")
    QString name;        // the report's name as the user knows it ("Príjmový doklad")
    int rows = 0;        // rows of its box; of a growing box, the most it may take
    int characters = 0;  // what prints of the text, to its last whole word (CutAtWords)
    int selectFrom = 0;  // where the part to shorten starts (CutAtWords)
};

// The layouts measured, in the order a tie between them is told: both
// bill layouts (the one in use first), both receipts, the bill list and
// the overviews of bills, customers, categories and items.
QStringList KeptTextDocuments();

// For each of `columns`, in their order, that some document cannot show
// whole with the record's other texts as they are (a shared row "PSČ,
// Mesto" measured with both): the cut of the document that prints the
// least of it, the first of KeptTextDocuments on a tie. Shortened to
// that cut, the text prints whole on every document. Empty where every
// document shows every text whole. Throws bralvo::Error when a layout
// does not load.
QList<KeptTextCut> KeptTextCuts(const KeptTexts &record, const QStringList &columns);

// The warning for a cut of a text of `length` characters typed in the
// field of that caption: on the bill layout in use UI text 673, on the
// other bill layout 733 naming it (734 for a customer's text), on another
// document 760 naming the report.
QString KeptTextRefusal(const KeptTextCut &cut, const QString &caption, int length);

// A window's fields, each with the column its text is kept in.
using KeptFields = QList<std::pair<QString, QLineEdit *>>;

// True when every document shows every field's text whole. Otherwise,
// for the first field (in the given order) a document cuts, the warning
// (KeptTextRefusal, the field named by numberfields.h FieldCaption) is
// shown, the field's tab page is shown, the field takes the focus with
// the part to shorten selected, and false is returned: the caller saves
// nothing. Throws bralvo::Error when a layout does not load.
bool KeptTextsPrintWhole(const KeptFields &fields);

} // namespace bralvo::app
