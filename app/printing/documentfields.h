// The check the users and customers windows make at saving: a text they
// hold that the bill layout in use, a receipt, the bill list or an
// overview cannot show whole is not taken (the other bill layout is
// measured when the settings turn to it). Which document prints which
// text is read from the layouts; every figure is measured.
#pragma once

#include "app/printing/documents.h"
#include "app/printing/printedboxes.h"
#include "app/printing/textoverflows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QLineEdit;

namespace bralvo::app {

// A text of a record that a document cannot show whole: name is its
// column, text the record's.
struct HeldCut : TextOverflow {
    Document document = Document::BillPage;  // that cuts it
    QString user;  // of a user's text (TurnBlockingTexts): the user's name
};

// The documents measured, in the order a tie between them is told: the
// bill layout given (the one in use, or the one the settings turn to),
// both receipts, the bill list and the overviews of bills, customers,
// categories and items.
QList<Document> HeldTextDocuments(BillLayout billLayout);

// The figures the texts of `columns` must be shortened to where some
// document cannot show them whole beside the record's other texts (a
// text not given is not measured; a receipt's or list's box printing it
// is left out): each cut text is shortened to its least cut (the first
// document's on a tie) until none is (CutUntilWhole); then, in the
// order of `columns`, each is given back whole where every document
// shows it so (not named), else its cut measured so where all still
// fit. The named columns in order, each with the cut that set its
// figure. Throws bralvo::Error when a layout does not load.
QList<HeldCut> HeldTextCuts(const HeldTexts &record, const QStringList &columns, BillLayout billLayout);

// The documents' measure of a record: each column some document cannot
// show whole, with the cut that prints the least of it.
using RecordCuts = std::function<QList<HeldCut>(const HeldTexts &record)>;

// The figures HeldTextCuts tells, measured by `cutsOf`. Where the cuts
// do not end within CutUntilWhole's bound, no text is given back (no
// record measured prints whole), and every text still cut is named at
// the least that was measured of it: the window refuses the record, and
// a text taken at a figure told is measured again.
QList<HeldCut> HeldFigures(const HeldTexts &record, const QStringList &columns, const RecordCuts &cutsOf);

// The record's texts a receipt or a list prints, as value answers their
// bracketed names ("db_psc": "firma_psc", "db_vystavil": "uzivatel");
// the customer a lists' filter prints ("db_odberatelovi", the name,
// " - " and the IČO) parted at its last " - " into "odberatel_nazov" and
// "odberatel_ico". A name value does not answer is left out.
HeldTexts PrintedHeldTexts(const DocumentValue &value);

// The texts of the firm and its users (one record per user with the
// firm's texts, as FirmUsersPrintQuery gives them) the documents cannot
// show whole with the bill layout given (HeldTextCuts of every column of
// the firm and the user): the firm's once, at the least figure any
// record gives, then each user's with the user's name. Throws
// bralvo::Error when a layout does not load.
QList<HeldCut> TurnBlockingTexts(const QList<HeldTexts> &users, BillLayout billLayout);

// True when the field's text prints whole where the bill layout prints
// the text typed in it (PrintedNameOf its object name). Otherwise the
// warning of UI text 673 names the field (FieldCaption), the layout, the
// box's rows and what prints (CutAtWords), the field's tab page is
// shown, it takes the focus with the rest selected, and false is
// returned. Throws bralvo::Error when the layout does not load, or when
// the field's object name is none the printed fields name (a renamed
// field is never let through unmeasured).
bool CheckPrintedField(QLineEdit &field, BillLayout billLayout);

// A window's fields, each with the column its text is held in.
using HeldFields = QList<std::pair<QString, QLineEdit *>>;

// True when every document (HeldTextDocuments) shows every field's text
// whole. Otherwise each field a document cuts (HeldTextCuts) is named
// with its warning (673 on the bill layout, 760 naming another report),
// several after UI text 761; the first field is refused as by
// CheckPrintedField and false is returned: the caller saves nothing.
// Throws bralvo::Error when a layout does not load.
bool CheckHeldFields(const HeldFields &fields, BillLayout billLayout);

} // namespace bralvo::app
