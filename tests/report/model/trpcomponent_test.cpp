// The report component tree: ownership, parents, names, fonts,
// alignment, difference coding and copying.
#include "testreport.h"

#include "platform/classregistry.h"
#include "report/model/reporterror.h"
#include "report/model/trplineview.h"
#include "report/model/trppictureview.h"
#include "report/model/trpshapeview.h"
#include "report/model/trpview.h"
#include "report/model/twidestrings.h"

#include <gtest/gtest.h>

using namespace bralvo::report;
using namespace bralvo::report::testing;
using bralvo::platform::Component;

namespace {

// A report with one page and a band of the given width.
struct Fixture {
    // Members are initialised in declaration order, so the report exists before the page and band
    // that take it and the page as parents.
    std::unique_ptr<TrpReport> report = quietReport();
    TrpReportPage *page = new TrpReportPage(report.get());
    TrpMasterData *band = new TrpMasterData(page);
    Fixture()
    {
        page->setName(QStringLiteral("Page1"));
        band->setName(QStringLiteral("Band1"));
        // The band's 700 by 40 area is what the alignment tests below measure against.
        band->SetBounds(0, 0, 700, 40);
    }
    // Makes a named memo on the band with the given bounds and alignment; baNone leaves it where
    // it was placed.
    TrpMemoView *memo(const QString &name, double left, double top, double width, double height,
                      TrpAlign align = baNone)
    {
        auto *m = new TrpMemoView(band);
        m->setName(name);
        m->SetBounds(left, top, width, height);
        m->SetAlign(align);
        return m;
    }
};

} // namespace

TEST(TrpComponentTree, ObjectsJoinParentAndReportOwnsThem)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    EXPECT_EQ(m->Parent(), f.band);
    EXPECT_EQ(m->owner(), f.report.get());
    EXPECT_EQ(m->Report(), f.report.get());
    EXPECT_EQ(m->Page(), f.page);
    // The report lists every object in creation order (page, band, memo) and owns all three, even
    // though the memo's parent is the band.
    EXPECT_EQ(f.report->AllObjects(), (QList<TrpComponent *>{f.page, f.band, m}));
    EXPECT_EQ(f.report->componentCount(), 3);
}

TEST(TrpComponentTree, FreeingAParentFreesChildrenAndLeavesTheOwner)
{
    Fixture f;
    f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    // Freeing the band takes its memo with it; only the page is still counted, and the memo's name
    // no longer resolves.
    Component::free(f.band);
    EXPECT_TRUE(f.page->Objects().isEmpty());
    EXPECT_EQ(f.report->componentCount(), 1);
    EXPECT_EQ(f.report->FindObject(QStringLiteral("Memo1")), nullptr);
}

TEST(TrpComponentTree, ReparentingMovesBetweenObjectLists)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    auto *band2 = new TrpMasterData(f.page);
    // Moving the memo to another parent takes it out of the old band's list and puts it into the
    // new one's.
    m->SetParent(band2);
    EXPECT_TRUE(f.band->Objects().isEmpty());
    EXPECT_EQ(band2->Objects(), QList<TrpComponent *>{m});
}

TEST(TrpComponentTree, ClearKeepsInheritedChildren)
{
    Fixture f;
    TrpMemoView *kept = f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    f.memo(QStringLiteral("Memo2"), 0, 0, 10, 10);
    // Marked Ancestor, this memo survives Clear while Memo2 is freed.
    kept->setState(Component::Ancestor, true);
    f.band->Clear();
    EXPECT_EQ(f.band->Objects(), QList<TrpComponent *>{kept});
}

TEST(TrpComponentTree, AbsolutePositionsAddParents)
{
    Fixture f;
    f.band->SetLeft(10);
    f.band->SetTop(100);
    TrpMemoView *m = f.memo(QStringLiteral("Memo1"), 5, 7, 10, 10);
    EXPECT_DOUBLE_EQ(m->AbsLeft(), 15);
    EXPECT_DOUBLE_EQ(m->AbsTop(), 107);
    // Each absolute coordinate adds the parent's offset: 10 + 5 = 15 and 100 + 7 = 107.
    EXPECT_EQ(m->GetRealBounds(), QRectF(15, 107, 10, 10));
}

TEST(TrpComponentTree, BeforeAndAfterPrintRestoreBounds)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("Memo1"), 1, 2, 3, 4);
    // BeforePrint saves the bounds that AfterPrint puts back, so any change made between the two
    // is undone.
    m->BeforePrint();
    m->SetBounds(9, 9, 9, 9);
    m->AfterPrint();
    EXPECT_EQ(QRectF(m->Left(), m->Top(), m->Width(), m->Height()), QRectF(1, 2, 3, 4));
}

TEST(TrpComponentTree, RestrictionsApplyOnlyWhileDesigning)
{
    Fixture f;
    auto *designed = TrpComponent::CreateDesigning<TrpMemoView>(f.band);
    designed->SetRestrictions(rfDontMove | rfDontSize);
    designed->SetBounds(5, 5, 5, 5);
    // Made in design mode with both restrictions, the memo refuses the move and the resize and
    // keeps its starting 0, 0, 0, 0.
    EXPECT_EQ(QRectF(designed->Left(), designed->Top(), designed->Width(), designed->Height()), QRectF(0, 0, 0, 0));
    TrpMemoView *plain = f.memo(QStringLiteral("Memo9"), 0, 0, 0, 0);
    plain->SetRestrictions(rfDontMove | rfDontSize);
    plain->SetBounds(5, 5, 5, 5);
    // Outside design mode the same restrictions have no effect.
    EXPECT_DOUBLE_EQ(plain->Left(), 5);
}

TEST(TrpComponentNames, FindObjectIgnoresCase)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("logoFirmy"), 0, 0, 10, 10);
    EXPECT_EQ(f.report->FindObject(QStringLiteral("LOGOFIRMY")), m);
    EXPECT_EQ(f.report->FindObject(QStringLiteral("obrPodpis")), nullptr);
}

TEST(TrpComponentNames, RenameRules)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    f.memo(QStringLiteral("Memo2"), 0, 0, 10, 10);
    m->setName(QStringLiteral("MEMO1"));
    // A rename that differs only in case keeps the old spelling.
    EXPECT_EQ(m->name(), QStringLiteral("Memo1"));
    try {
        // The name memo2 clashes with Memo2 when case is ignored, so a ReportError with this text
        // is raised.
        m->setName(QStringLiteral("memo2"));
        FAIL();
    } catch (const ReportError &e) {
        EXPECT_EQ(e.userText(), QStringLiteral("Duplicate name"));
    }
    // A name with a space is refused with an error of the general kind.
    EXPECT_THROW(m->setName(QStringLiteral("two words")), bralvo::Error);
    m->setState(Component::Ancestor, true);
    try {
        m->setName(QStringLiteral("Other"));
        FAIL();
    } catch (const ReportError &e) {
        // An object introduced in the ancestor report cannot be renamed at all.
        EXPECT_EQ(e.userText(), QStringLiteral("Could not rename Memo1, it was introduced in the ancestor report"));
    }
}

TEST(TrpComponentNames, UniqueNamesSkipTakenOnesIgnoringCase)
{
    Fixture f;
    f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    f.memo(QStringLiteral("memo2"), 0, 0, 10, 10);
    auto *m = new TrpMemoView(f.band);
    m->CreateUniqueName();
    // Memo1 and memo2 are both taken when case is ignored, so the first free number is 3; pages
    // are numbered apart from memos, giving Page2 after Page1.
    EXPECT_EQ(m->name(), QStringLiteral("Memo3"));
    auto *page = new TrpReportPage(f.report.get());
    page->CreateUniqueName();
    EXPECT_EQ(page->name(), QStringLiteral("Page2"));
}

TEST(TrpComponentNames, CreateUniqueNameWithoutReportOrParentDoesNotCrash)
{
    TrpMemoView lone(nullptr);
    lone.CreateUniqueName();
    // With no report and no parent to search, the first number, 1, is used.
    EXPECT_EQ(lone.name(), QStringLiteral("Memo1"));
}

TEST(TrpComponentFonts, FontChangeFlowsToInheritingChildrenOnly)
{
    Fixture f;
    TrpMemoView *follows = f.memo(QStringLiteral("Memo1"), 0, 0, 10, 10);
    TrpMemoView *own = f.memo(QStringLiteral("Memo2"), 0, 0, 10, 10);
    bralvo::platform::Font courier;
    courier.setName(QStringLiteral("Courier New"));
    // Giving a memo its own font turns off its ParentFont.
    own->SetFont(&courier);
    EXPECT_FALSE(own->ParentFont());
    f.band->Font()->setSize(14);
    // The band's new size reaches only the memo that still follows its parent, and that memo's
    // ParentFont stays on.
    EXPECT_EQ(follows->Font()->size(), 14);
    EXPECT_TRUE(follows->ParentFont());
    EXPECT_EQ(own->Font()->size(), 10);
    EXPECT_FALSE(f.band->ParentFont());
}

TEST(TrpComponentAlign, LeftAlignedViewsOnOneRowPackToTheLeft)
{
    Fixture f;
    TrpMemoView *a = f.memo(QStringLiteral("A"), 50, 0, 30, 10, baLeft);
    TrpMemoView *b = f.memo(QStringLiteral("B"), 10, 0, 20, 10, baLeft);
    TrpMemoView *below = f.memo(QStringLiteral("C"), 300, 20, 20, 10, baLeft);
    // Left-aligned views on one row pack from the band's left edge in order of their left
    // positions, so B (left 10, width 20) moves to 0 and A to 20; C, on a lower row, starts its
    // own row at 0.
    f.band->AlignChildren();
    EXPECT_DOUBLE_EQ(b->Left(), 0);
    EXPECT_DOUBLE_EQ(a->Left(), 20);
    EXPECT_DOUBLE_EQ(below->Left(), 0);
}

TEST(TrpComponentAlign, WidthViewSpansTheGap)
{
    Fixture f;
    f.memo(QStringLiteral("L"), 0, 0, 100, 10);
    TrpMemoView *w = f.memo(QStringLiteral("W"), 150, 0, 10, 10, baWidth);
    f.memo(QStringLiteral("R"), 400, 0, 50, 10);
    f.band->AlignChildren();
    EXPECT_DOUBLE_EQ(w->Left(), 100);
    // W fills the gap from L's right edge to R's left edge: left 100, width 400 - 100 = 300.
    EXPECT_DOUBLE_EQ(w->Width(), 300);

    Fixture g;
    TrpMemoView *alone = g.memo(QStringLiteral("W"), 150, 0, 10, 10, baWidth);
    g.band->AlignChildren();
    EXPECT_DOUBLE_EQ(alone->Left(), 0);
    // With nothing beside it, the width view spans the whole band, from 0 to 700.
    EXPECT_DOUBLE_EQ(alone->Width(), 700);
}

TEST(TrpComponentAlign, RightCenterBottomAndClient)
{
    Fixture f;
    TrpMemoView *r = f.memo(QStringLiteral("R"), 0, 0, 100, 10, baRight);
    TrpMemoView *c = f.memo(QStringLiteral("C"), 0, 20, 100, 10, baCenter);
    TrpMemoView *b = f.memo(QStringLiteral("B"), 0, 0, 10, 15, baBottom);
    f.band->AlignChildren();
    EXPECT_DOUBLE_EQ(r->Left(), 600);
    EXPECT_DOUBLE_EQ(c->Left(), 300);
    // Measured against the 700 by 40 band: right gives 700 - 100 = 600, centre gives (700 - 100) /
    // 2 = 300, and bottom gives 40 - 15 = 25.
    EXPECT_DOUBLE_EQ(b->Top(), 25);

    Fixture g;
    TrpMemoView *client = g.memo(QStringLiteral("K"), 5, 5, 1, 1, baClient);
    g.band->AlignChildren();
    // A client view takes the band's whole area.
    EXPECT_EQ(QRectF(client->Left(), client->Top(), client->Width(), client->Height()), QRectF(0, 0, 700, 40));
}

TEST(TrpComponentDiff, ItemsOnlyForWhatDiffers)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("M"), 10, 20, 30, 40);
    TrpMemoView copy(nullptr);
    // The copy has the same bounds, so only what the memo writes in every case can differ.
    copy.SetBounds(10, 20, 30, 40);
    // A memo always carries its text, even when nothing else differs.
    EXPECT_EQ(m->Diff(copy), QStringLiteral(" u=\"\""));
    // The qualified call runs only the base class's comparison, which finds no difference.
    EXPECT_EQ(m->TrpComponent::Diff(copy), QString());
    m->SetLeft(12.5);
    m->SetVisible(false);
    m->setTag(7);
    bralvo::platform::Font f2;
    f2.setName(QStringLiteral("Tahoma"));
    f2.setStyle(bralvo::platform::fsBold | bralvo::platform::fsUnderline);
    m->SetFont(&f2);
    // Each changed property adds one item, in a fixed order, and the memo's text item stays last.
    EXPECT_EQ(m->Diff(copy),
              QStringLiteral(" l=\"12.5\" Visible=\"0\" Font.Name=\"Tahoma\" Font.Style=\"5\" ParentFont=\"0\" Tag=\"7\" u=\"\""));
}

TEST(TrpComponentDiff, ABandAlwaysCarriesItsTop)
{
    Fixture f;
    TrpMasterData copy(nullptr);
    copy.SetBounds(0, 0, 700, 40);
    // The top is written even though both bands sit at 0.
    EXPECT_EQ(f.band->Diff(copy), QStringLiteral(" t=\"0\""));
}

TEST(TrpComponentCopy, AssignCopiesPropertiesButNotChildren)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("M"), 1, 2, 3, 4);
    m->SetText(QStringLiteral("a"));
    TrpMasterData other(nullptr);
    other.assign(*f.band);
    EXPECT_DOUBLE_EQ(other.Width(), 700);
    // assign copies the band's own properties, such as its width of 700, but none of its children;
    // AssignAll also copies the memo along with its text.
    EXPECT_TRUE(other.Objects().isEmpty());
    TrpMasterData all(nullptr);
    all.AssignAll(*f.band);
    ASSERT_EQ(all.Objects().size(), 1);
    EXPECT_EQ(static_cast<TrpMemoView *>(all.Objects()[0])->Text(), QStringLiteral("a"));
}

// Copying goes through a load, which clears first: onto itself it must
// leave the object and its children as they are.
TEST(TrpComponentCopy, AssignOntoItselfKeepsChildren)
{
    Fixture f;
    TrpMemoView *m = f.memo(QStringLiteral("M"), 1, 2, 3, 4);
    // Copying loads after clearing, so a copy onto itself must keep the very same memo object, not
    // a rebuilt one.
    f.band->assign(*f.band);
    f.band->AssignAll(*f.band);
    ASSERT_EQ(f.band->Objects().size(), 1);
    EXPECT_EQ(f.band->Objects()[0], m);
    EXPECT_DOUBLE_EQ(f.band->Width(), 700);
}

TEST(TrpComponentCopy, AssignCopiesClearedTexts)
{
    Fixture f;
    TrpMemoView *source = f.memo(QStringLiteral("S"), 1, 2, 3, 4);
    TrpMemoView target(nullptr);
    target.SetText(QStringLiteral("old"));
    target.SetDescription(QStringLiteral("old"));
    target.SetOnBeforePrint(QStringLiteral("OldProc"));
    target.SetAlign(baClient);
    target.assign(*source);
    // The source's empty texts and its baNone overwrite the target's values instead of being
    // skipped, and its height of 4 comes across with them.
    EXPECT_EQ(target.Text(), QString());
    EXPECT_EQ(target.Description(), QString());
    EXPECT_EQ(target.OnBeforePrint(), QString());
    EXPECT_EQ(target.Align(), baNone);
    EXPECT_DOUBLE_EQ(target.Height(), 4);
}

TEST(TrpComponentCopy, AssignFromAnotherKindOfObjectFails)
{
    TrpMemoView m(nullptr);
    bralvo::platform::Font font;
    // Copying from an object that is not a component raises AssignError.
    EXPECT_THROW(m.assign(font), bralvo::platform::AssignError);
}

TEST(TrpComponentDescription, LibraryTexts)
{
    Fixture f;
    EXPECT_EQ(f.page->GetDescription(), QStringLiteral("Report page"));
    // The fixture's band is a master data band, described as a data band.
    EXPECT_EQ(f.band->GetDescription(), QStringLiteral("Data band"));
    // The base name of a memo is Memo, the stem that appears in its unique names.
    EXPECT_EQ(f.memo(QStringLiteral("M"), 0, 0, 1, 1)->BaseName(), QStringLiteral("Memo"));
}

TEST(TrpComponentKinds, EveryRegisteredClassAnswersAsADynamicCastWould)
{
    // Registration fills the class list walked below; classes that have no creator are skipped.
    registerReportClasses();
    const auto report = quietReport();
    QStringList checked;
    for (const bralvo::platform::ClassInfo *info : bralvo::platform::registeredClasses()) {
        if (!info->create)
            continue;
        // The unique_ptr owns each made object, so it is freed on every pass, whether or not it is
        // a component.
        std::unique_ptr<bralvo::platform::Persistent> made(info->create(report.get()));
        auto *c = dynamic_cast<TrpComponent *>(made.get());
        if (!c)
            continue;
        // The asX calls go through a const reference, so the const overloads are the ones being
        // checked.
        const TrpComponent &constant = *c;
        // Each asX must return the same pointer that dynamic_cast returns, null included.
        EXPECT_EQ(constant.asReportComponent(), dynamic_cast<TrpReportComponent *>(c)) << info->name.toStdString();
        EXPECT_EQ(constant.asView(), dynamic_cast<TrpView *>(c)) << info->name.toStdString();
        EXPECT_EQ(constant.asStretcheable(), dynamic_cast<TrpStretcheable *>(c)) << info->name.toStdString();
        EXPECT_EQ(constant.asMemoView(), dynamic_cast<TrpCustomMemoView *>(c)) << info->name.toStdString();
        EXPECT_EQ(constant.asSubreport(), dynamic_cast<TrpSubreport *>(c)) << info->name.toStdString();
        checked << info->name;
    }
    // Each kind and its absence among the classes checked.
    for (const char *name : {"TrpMemoView", "TrpLineView", "TrpSubreport", "TrpMasterData", "TrpReportPage", "TrpShapeView"})
        EXPECT_TRUE(checked.contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
}

namespace {

// classCast answers as dynamic_cast does for every registered class of
// objects, whatever it is asked about: a class whose identity names
// another parent than its C++ base would turn a cast into a wrong one.
template <class T>
void expectCastsAgree(bralvo::platform::Persistent *obj, const QString &className)
{
    // The message names both the made class and the class asked about, so a failure shows which
    // pair disagrees.
    EXPECT_EQ(bralvo::platform::classCast<T>(obj), dynamic_cast<T *>(obj))
        << className.toStdString() << " as " << T::staticClass().name.toStdString();
}

} // namespace

TEST(ClassCast, AgreesWithDynamicCastForEveryRegisteredClass)
{
    registerReportClasses();
    int made = 0;
    for (const bralvo::platform::ClassInfo *cls : bralvo::platform::registeredClasses()) {
        if (!cls->create)
            continue;
        // Each class is made with no owner; the assertion stops the test if a creator returns
        // null.
        std::unique_ptr<bralvo::platform::Persistent> obj(cls->create(nullptr));
        ASSERT_NE(obj, nullptr) << cls->name.toStdString();
        ++made;
        expectCastsAgree<Component>(obj.get(), cls->name);
        expectCastsAgree<TrpComponent>(obj.get(), cls->name);
        expectCastsAgree<TrpView>(obj.get(), cls->name);
        expectCastsAgree<TrpCustomMemoView>(obj.get(), cls->name);
        expectCastsAgree<TrpPictureView>(obj.get(), cls->name);
        expectCastsAgree<TrpShapeView>(obj.get(), cls->name);
        expectCastsAgree<TrpCustomLineView>(obj.get(), cls->name);
        expectCastsAgree<TrpReport>(obj.get(), cls->name);
        expectCastsAgree<TWideStrings>(obj.get(), cls->name);
        expectCastsAgree<bralvo::platform::StringList>(obj.get(), cls->name);
    }
    // More than 20 classes must have been made, so a short registry fails the test.
    EXPECT_GT(made, 20);
    // Casting a null pointer gives null.
    EXPECT_EQ(bralvo::platform::classCast<TrpComponent>(static_cast<Component *>(nullptr)), nullptr);
}
