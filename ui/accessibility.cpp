// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace veltrane::ui {

namespace {

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A plain top-level widget would read as a "filler"; a group without a frame of Qt's own
    // as nothing at all.
    if (className == QLatin1String("veltrane::ui::TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("veltrane::ui::RadioGroup"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("veltrane::ui::Shape"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Screen readers speak a notification when it appears, without taking the focus to it.
    if (className == QLatin1String("veltrane::ui::WarningLine") ||
        className == QLatin1String("veltrane::ui::Balloon"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(Describe);
    installed = true;
}

} // namespace veltrane::ui
