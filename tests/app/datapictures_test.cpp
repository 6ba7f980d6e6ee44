// The pictures the windows fall back to ship in the built program's Data
// folder: a firm picture that cannot be read shows the placeholder, not
// the picture shown before, and the database manager shows its strip.
#include "tests/app/recordsfixture.h"

#include "app/shell/tfdbmanager.h"
#include "app/records/tfuzivatelia.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace bralvo::test {
namespace {

// The path is the BRALVO_PROGRAM_DIR build definition with "Data/" appended directly, so that
// definition must end with a separator.
const QString kProgramData = QStringLiteral(BRALVO_PROGRAM_DIR "Data/");

TEST(DataPictures, ShippedBesideTheProgramSmallAndReadable)
{
    // Each shipped picture is paired with the largest size it may have: at most 120×70 for the
    // placeholders and at most 520×14 for the strips.
    const struct {
        const char *name;
        QSize atMost;
    } pictures[] = {{"no_image.bmp", {120, 70}}, {"empty.bmp", {120, 70}},
                    {"size_bar_up.bmp", {520, 14}}, {"size_bar_down.bmp", {520, 14}}};
    for (const auto &p : pictures) {
        const QImage image(kProgramData + p.name, "BMP");
        ASSERT_FALSE(image.isNull()) << p.name;
        EXPECT_LE(image.width(), p.atMost.width()) << p.name;
        EXPECT_LE(image.height(), p.atMost.height()) << p.name;
    }
    // If the two strips were the same, the manager test below could not tell the compact view from
    // the expanded one.
    EXPECT_NE(QImage(kProgramData + "size_bar_up.bmp"), QImage(kProgramData + "size_bar_down.bmp"));
}

class DataPicturesInWindows : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // Points the windows at the built program's folder, where they look for their fallback
        // pictures.
        services::ProgramDir = QStringLiteral(BRALVO_PROGRAM_DIR);
    }
};

TEST_F(DataPicturesInWindows, UnreadableLogoShowsThePlaceholderNotTheEarlierPicture)
{
    QTemporaryDir folder;
    // A red 30×20 bitmap that loads, so the logo first shows a picture of known size that differs
    // from the placeholder.
    QImage earlier(30, 20, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    ASSERT_TRUE(earlier.save(folder.filePath("earlier.bmp"), "BMP"));
    QFile broken(folder.filePath("logo.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    m_main->menuSpravaUzivatelovClick();
    auto &users = child<app::TfUzivatelia>(*m_main, "fUzivatelia");
    users.eLogo->setText(folder.filePath("earlier.bmp"));
    // Setting the path text alone loads the picture, and the 30×20 size confirms the earlier
    // picture is shown before the broken one replaces it.
    ASSERT_EQ(users.imgLogo->pixmap().size(), QSize(30, 20));
    users.eLogo->setText(folder.filePath("logo.png"));
    const QImage placeholder(kProgramData + "no_image.bmp", "BMP");
    ASSERT_FALSE(placeholder.isNull());
    // Both images are converted to RGB32 so that a difference in pixel format alone does not fail
    // the comparison.
    EXPECT_EQ(users.imgLogo->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              placeholder.convertToFormat(QImage::Format_RGB32));
}

TEST_F(DataPicturesInWindows, DatabaseManagerShowsItsSizeStrip)
{
    auto &manager = child<app::TfDBmanager>(*m_main, "fDBmanager");
    // The compact view should show the down strip and the expanded view the up strip, with compact
    // checked first.
    for (bool compact : {true, false}) {
        compact ? manager.ShowCompact() : manager.ShowExpanded();
        const QImage strip(kProgramData + (compact ? "size_bar_down.bmp" : "size_bar_up.bmp"), "BMP");
        ASSERT_FALSE(strip.isNull()) << compact;
        EXPECT_EQ(manager.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  strip.convertToFormat(QImage::Format_RGB32))
            << compact;
    }
}

} // namespace
} // namespace bralvo::test
