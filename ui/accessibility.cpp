// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace veltrane::ui {

namespace {

// The window as screen readers see it: only what is shown. A warning line with nothing to say
// or a note that has gone is not there to be found.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = Shown();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(Shown().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Shown() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !child->isHidden())
                shown << child;
        }
        return shown;
    }
};

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A plain top-level widget would read as a "filler"; a group without a frame of Qt's own
    // as nothing at all.
    if (className == QLatin1String("veltrane::ui::TForm1"))
        return new WindowAccessible(widget);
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
