// The users and firm window's pictures (the firm's logo, the user's
// signature and stamp): chosen from a file, copied into the data folder
// when the user wishes, and shown fitted into their box.
#include "app/records/tfuzivatelia.h"

#include "platform/durablefile.h"
#include "platform/folders.h"
#include "platform/messageboxseam.h"
#include "services/globals.h"
#include "services/messages.h"
#include "services/uitexts.h"
#include "services/windowhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cmath>

namespace bralvo::app {

namespace {

constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 70;

// Halves go to the even neighbour.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

void TfUzivatelia::bitOpenLogoClick()
{
    choosePicture(QStringLiteral("logo_"), *eLogo);
}

void TfUzivatelia::bitOpenPodpisClick()
{
    choosePicture(QStringLiteral("p_"), *ePodpisPeciatka);
}

void TfUzivatelia::choosePicture(const QString &prefix, QLineEdit &field)
{
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                    "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
    const std::optional<QString> chosen = platform::messageBoxSeam().openFileName(request);
    if (!chosen)
        return;
    QString path = *chosen;
    if (services::ShowMessageBox(services::MessageText(209), services::kMbQuestionYesNo) == services::kIdYes) {
        const QString folder = platform::withTrailingSlash(services::DataRoot) + QStringLiteral("Images/");
        const QString copy = folder + prefix + QFileInfo(path).fileName();
        platform::makeFoldersDurably(folder);
        const bool same = QFileInfo(copy).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
        if (!same)
            QFile::remove(copy);
        // A copy that failed must not replace the chosen file's path with
        // a path to nothing (or to an older picture of that name).
        if (same || QFile::copy(path, copy))
            path = copy;
    }
    field.setText(path);
}

void TfUzivatelia::ShowPicture(QLabel &image, const QString &path)
{
    image.setScaledContents(false);
    QPixmap picture;
    if (QFileInfo(path).isFile()) {
        if (QFileInfo(path).suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0) {
            picture.load(path, "BMP");
        } else {
            image.setPixmap(QPixmap());
            services::LoadJpegIntoImage(path, image);
            picture = image.pixmap();
        }
    }
    if (picture.isNull()) {
        const QString placeholder = platform::withTrailingSlash(services::ProgramDir) +
                                    QStringLiteral("Data/no_image.bmp");
        picture.load(placeholder, "BMP");  // an empty picture when it is missing
    }
    image.setPixmap(picture);
    int width = picture.width();
    int height = picture.height();
    if (height > kPictureHeight) {
        width = roundHalfEven(width / (height / double(kPictureHeight)));
        height = kPictureHeight;
        image.setScaledContents(true);
    }
    if (width > kPictureWidth) {
        height = roundHalfEven(height / (width / double(kPictureWidth)));
        width = kPictureWidth;
        image.setScaledContents(true);
    }
    image.resize(width, height);
}

} // namespace bralvo::app
