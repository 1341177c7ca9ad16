/*
 * Plays one local file at a time through a Qt player and audio output, made on the first play() of
 * an existing file and reused afterwards.
 */
#include "platform/sys/MediaPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

// The player is still alive here; QObject deletes its children after this body.
MediaPlayer::~MediaPlayer() { stop(); }

bool MediaPlayer::play(const QString& file) {
    if (!QFileInfo(file).isFile()) return false;
    if (!player_) {
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        // Errors are ignored: the music is decoration.
        connect(player_, &QMediaPlayer::errorOccurred, this, [] {});
    }
    player_->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    player_->play();
    return true;
}

void MediaPlayer::stop() {
    if (player_) player_->stop();
}
