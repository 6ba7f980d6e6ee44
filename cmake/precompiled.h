// Headers precompiled once per target (BRALVO_PRECOMPILED_HEADERS, on for
// clang): the standard and Qt headers most files include. Each Qt module's
// part only when the target links that module, so a target sees no header
// it could not include itself. No project header belongs here: a change to
// one would rebuild every file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#endif

#if __has_include(<QPainter>)
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#endif

#if __has_include(<QTest>)
#include <QTest>
#endif
