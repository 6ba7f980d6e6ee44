// The check the users and customers windows make at saving: the texts
// they hold print on the bill layout in use, the receipts, the bill list
// and the four overviews (the firm, the filters' user and customer with
// its IČO), and a text one of these cannot show whole is not taken. The
// other bill layout is measured when the settings turn to it. Which
// document prints which text is read from the layouts, and every figure
// is a measured one (textoverflows.h).
#pragma once

#include "app/printedboxes.h"
#include "app/textoverflows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QLineEdit;

namespace bralvo::app {

// The texts of one record by their columns (printedfields.h
// HeldColumns). A text not given is not measured, and a box of a receipt
// or a list that prints it is left out.
using HeldTexts = QHash<QString, QString>;

// The layouts measured, in the order a tie between them is told: the
// bill layout given (the one in use, or the one the settings turn to),
// both receipts, the bill list and the overviews of bills, customers,
// categories and items.
QStringList HeldTextDocuments(const QString &billLayout);

// The figures the texts of `columns` must be shortened to where some
// document cannot show them whole beside the record's other texts (as
// they are): with every text named shortened to its figure, every
// document shows every text of `columns` whole. Every cut text is
// shortened to its least cut (the first of HeldTextDocuments on a tie)
// until none is cut; then, in the order of `columns`, each is given back
// whole (not named where now every document shows it), else its cut
// measured so where every text still fits with it. The named columns in
// order (name: the column), each with the cut that set its figure
// (document and report: that document); empty where all fit. Throws
// bralvo::Error when a layout does not load.
QList<TextOverflow> HeldTextCuts(const HeldTexts &record, const QStringList &columns, const QString &billLayout);

// The record's texts a receipt or a list prints, as value answers their
// bracketed names ("db_psc": "firma_psc", "db_vystavil": "uzivatel");
// the customer a lists' filter prints ("db_odberatelovi", the name,
// " - " and the IČO) parted at its last " - " into "odberatel_nazov" and
// "odberatel_ico". A name value does not answer is left out.
HeldTexts PrintedHeldTexts(const MemoValue &value);

// The texts of the firm and of its users (records: one per user, each
// with the firm's texts, as FirmUsersPrintQuery gives them) that the
// documents cannot show whole with the bill layout given (HeldTextCuts
// of each user's record with every column of the firm and the user, the
// text as stored): the firm's once, with the least figure any user's
// record gives, then each user's with the user's name, in the users'
// order. Throws bralvo::Error when a layout does not load.
QList<TextOverflow> TurnBlockingTexts(const QList<HeldTexts> &users, const QString &billLayout);

// True when the field's text prints whole where the bill layout prints
// `name` (db_opravnenie, fakturujemvam: BillTextOverflows). Otherwise
// the warning of UI text 673 names the field by its caption
// (numberfields.h FieldCaption) with the bill layout, the box's rows and
// what prints of the text (CutAtWords), the field's tab page is shown,
// the field takes the focus with the part that does not fit selected,
// and false is returned. Throws bralvo::Error when the layout does not
// load.
bool CheckPrintedField(QLineEdit &field, const QString &name, bool dotMatrix);

// A window's fields, each with the column its text is held in.
using HeldFields = QList<std::pair<QString, QLineEdit *>>;

// True when every document (HeldTextDocuments of billLayout) shows every
// field's text whole. Otherwise each field a document cuts is named
// (HeldTextCuts, in the given order) with its warning (on a bill layout
// UI text 673, on another document 760 naming the report), several
// after UI text 761, parted by blank lines; the first field's tab page
// is shown, it takes the focus with its part to shorten selected, and
// false is returned: the caller saves nothing. Throws bralvo::Error
// when a layout does not load.
bool CheckHeldFields(const HeldFields &fields, const QString &billLayout);

} // namespace bralvo::app
