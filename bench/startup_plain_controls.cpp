// SPDX-License-Identifier: MIT
// The second floor: a plain Qt Widgets program showing the window's controls with Qt's own
// classes, in the same font and style and at the same places: eight edits, seventeen radio
// buttons in two framed groups, six scroll bars, two coloured squares, the labels and the
// button. What Veltrane costs beyond it is its own doing.
#include "first_frame.h"
#include "ui/application.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    window.setFont(veltrane::ui::WindowFont());
    window.setFixedSize(580, 446);
    window.setWindowTitle(QStringLiteral("Veltrane v1.5"));
    const auto label = [&window](int x, int y, const char* text) {
        (new QLabel(QString::fromLatin1(text), &window))->move(x, y);
    };
    label(352, 32, "Text color :");
    label(352, 128, "Background color :");
    for (const int top : {56, 144})
        for (const char* name : {"Red", "Green", "Blue"})
            label(480, top + 24 * (name[0] == 'G') + 48 * (name[0] == 'B'), name);
    for (const int top : {72, 152}) {
        auto* square = new QLabel(&window);
        square->setGeometry(528, top, 33, 33);
        square->setFrameStyle(QFrame::Box | QFrame::Plain);
        square->setAutoFillBackground(true);
    }
    const auto group = [&window](int x, int y, int w, int h, const char* title, int count,
                                 const QStringList& captions) {
        auto* box = new QGroupBox(QString::fromLatin1(title), &window);
        box->setGeometry(x, y, w, h);
        for (int i = 0; i < count; ++i)
            (new QRadioButton(captions.value(i), box))->setGeometry(8, 17 + 40 * i, w - 10, 40);
    };
    group(8, 8, 329, 385, "Boot default", 9, {});
    group(40, 48, 297, 345, "Selection default", 8,
          {{}, {}, {}, {}, "European firmware", "Pacrom 0.31", "Yafl 0.1", "SMC Recovery"});
    const char* texts[] = {"GPFM 1.5b",
                           "PC-Link",
                           "Comi",
                           "OpenSnes9Xgp",
                           "gp:\\gpmm\\gpfm.fxe",
                           "gp:\\gpmm\\pclink.fxe",
                           "gp:\\gpmm\\comi.fxe",
                           "gp:\\gpmm\\os9xgp.fxe"};
    for (int i = 0; i < 8; ++i)
        (new QLineEdit(QString::fromLatin1(texts[i]), &window))
            ->setGeometry(i < 4 ? 72 : 200, 72 + 40 * (i % 4), 121, 21);
    (new QPushButton(QStringLiteral("Make boot.ini"), &window))->setGeometry(400, 240, 129, 25);
    for (const int top : {48, 72, 96, 144, 168, 192}) {
        auto* bar = new QScrollBar(Qt::Horizontal, &window);
        bar->setRange(0, 31);
        bar->setGeometry(352, top, 121, 17);
    }
    label(40, 32, "Boot selector");
    QuitAfterFirstFrame(&window);
    window.show();
    return app.exec();
}
