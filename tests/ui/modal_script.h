// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

// Drives the modal windows a command opens, one step per window, in order: each step waits
// until a new modal window is active, then acts on it (usually closing it).
class ModalScript : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript();
    void then(Step step) { steps_.push_back(std::move(step)); }
    bool finished() const { return steps_.empty(); }

private:
    void poll();

    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    QTimer timer_;
};
