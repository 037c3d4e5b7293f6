// SPDX-License-Identifier: MIT
#include "ui/card_watch.h"

#include "files/card.h"
#include "format/warnings.h"
#include "words/warning_words.h"

#include <QFile>
#include <optional>

namespace veltrane::ui {

// Lives on the watch's thread: every call that reaches the card is made here.
class CardWorker : public QObject {
    Q_OBJECT
public:
    CardWorker() : fs_(std::make_shared<PosixFileSystem>()) {}

    void UseFileSystem(std::shared_ptr<FileSystem> fs) {
        // Leaves the watch without a card until the next SetFile or SetRoot, and emits nothing.
        card_.reset(); // it reads through the old one
        fs_ = std::move(fs);
    }

    void SetFile(const QString& file) {
        // A file that lies on no card gives an empty root, which closes the card that was open.
        const std::optional<std::string> root =
            CardRootOf(*fs_, QFile::encodeName(file).toStdString());
        SetRoot(root ? QFile::decodeName(root->c_str()) : QString());
    }

    // Opens the card at root, or closes the open one when root is empty. The root in use stops
    // here: a second file from the same card neither reopens it nor emits rootChanged, and what
    // the card holds stays until Refresh.
    void SetRoot(const QString& root) {
        const QString now = card_ ? QFile::decodeName(card_->Root().c_str()) : QString();
        if (root == now)
            return;
        if (root.isEmpty())
            card_.reset();
        else
            card_.emplace(*fs_, QFile::encodeName(root).toStdString());
        emit rootChanged(root);
    }

    void Refresh() {
        if (card_)
            card_->Forget();
    }

    // Answers with kUserEntries strings in entry order. With no card they are all empty, so the
    // answer clears warnings given for an earlier one.
    void Check(const BootConfiguration& c) {
        QStringList warnings;
        std::array<std::string, kUserEntries> sentences;
        if (card_)
            sentences =
                words::PathSentences(CardWarnings(c, EntriesOnCard(c, *card_), card_->Root()));
        for (const std::string& sentence : sentences)
            warnings << QString::fromStdString(sentence);
        emit checked(warnings);
    }

    // Index and typed go back as they came: the answer arrives later, and the receiver can tell by
    // them whether the edit still holds the text that was asked about.
    void Complete(int index, const QString& typed) {
        QStringList proposals;
        if (card_)
            for (const std::string& proposal :
                 CompleteOnCard(*card_, typed.toStdString()).proposals)
                proposals << QString::fromStdString(proposal);
        emit completed(index, typed, proposals);
    }

signals:
    void rootChanged(const QString& root);
    void checked(const QStringList& warnings);
    void completed(int index, const QString& typed, const QStringList& proposals);

private:
    // Declared before card_, so destroyed after it: the card reads through this file system by
    // reference.
    std::shared_ptr<FileSystem> fs_;
    std::optional<DiskCard> card_;
};

CardWatch::CardWatch(QObject* parent) : QObject(parent), worker_(new CardWorker) {
    thread_.setObjectName(QStringLiteral("card"));
    // Only an object without a parent can be moved to another thread, so the worker has none and
    // is deleted by hand. Its signals are emitted over there and reach this object through its own
    // thread's event loop.
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &CardWorker::rootChanged, this, &CardWatch::rootChanged);
    connect(worker_, &CardWorker::checked, this, &CardWatch::checked);
    connect(worker_, &CardWorker::completed, this, &CardWatch::completed);
}

CardWatch::~CardWatch() {
    // A thread that never ran never emits finished, so deleteLater would not come.
    if (!thread_.isRunning()) {
        delete worker_;
        return;
    }
    // Ends the event loop after the call in progress; the wait is needed because a QThread must
    // not be destroyed while it runs.
    thread_.quit();
    thread_.wait();
}

// The thread starts with the first file or card: until then there is nothing to ask.
void CardWatch::SetFile(const QString& file) {
    // Does nothing when the thread already runs. Calls are queued for the worker and run in the
    // order they were made.
    thread_.start();
    QMetaObject::invokeMethod(worker_, [w = worker_, file] { w->SetFile(file); });
}

void CardWatch::SetRoot(const QString& root) {
    thread_.start();
    QMetaObject::invokeMethod(worker_, [w = worker_, root] { w->SetRoot(root); });
}

void CardWatch::Refresh() {
    if (thread_.isRunning())
        QMetaObject::invokeMethod(worker_, [w = worker_] { w->Refresh(); });
}

void CardWatch::Check(const BootConfiguration& configuration) {
    // Before the first file or card the question is dropped, not queued, and no checked signal
    // follows.
    if (thread_.isRunning())
        QMetaObject::invokeMethod(worker_,
                                  [w = worker_, configuration] { w->Check(configuration); });
}

void CardWatch::Complete(int index, const QString& typed) {
    if (thread_.isRunning())
        QMetaObject::invokeMethod(worker_,
                                  [w = worker_, index, typed] { w->Complete(index, typed); });
}

void CardWatch::UseFileSystem(std::unique_ptr<FileSystem> fs) {
    // Handed over whole: the worker alone uses it from now on. Queued until the thread starts.
    QMetaObject::invokeMethod(worker_,
                              [w = worker_, given = std::shared_ptr<FileSystem>(std::move(fs))] {
                                  w->UseFileSystem(given);
                              });
}

} // namespace veltrane::ui

#include "card_watch.moc"
