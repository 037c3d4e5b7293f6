// SPDX-License-Identifier: MIT
#include "modal_script.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

ModalScript::ModalScript() {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start(10);
}

void ModalScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A failed check in a step leaves its window open, and the command that opened it would
    // never return: close what is open so the test ends and reports.
    if (QTest::currentTestFailed()) {
        steps_.clear();
        modal->close();
        return;
    }
    if (modal == last_ || steps_.empty())
        return;
    last_ = modal;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
}
