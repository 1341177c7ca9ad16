#pragma once
// Background music. Every failure (no codec, no audio device) is silent.
#include <QObject>
#include <QString>

class QMediaPlayer;
class QAudioOutput;

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;
    // Starts playing the file; false when it could not even be handed over.
    bool play(const QString& file);
    void stop();

private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
};
