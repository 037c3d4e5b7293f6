// SPDX-License-Identifier: MIT
#include "modal_script.h"

#include <QApplication>
#include <QWidget>

ModalScript::ModalScript() {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start(10);
}

void ModalScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (steps_.empty() || !modal || modal == last_ || !modal->isVisible())
        return;
    last_ = modal;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
}
