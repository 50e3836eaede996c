// The page's sound: tones and sound files through Web Audio.

// Tones and sound files through Web Audio, once a gesture allowed it.
export function sound() {
  let audio = null;
  function resume() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) audio = new Context();
    if (audio) audio.resume();
  }
  function tone(frequency, milliseconds) {
    if (audio && frequency > 0 && milliseconds > 0) {
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = "sine";
      oscillator.frequency.value = Math.min(frequency, audio.sampleRate / 2);
      gain.gain.value = 0.2;
      oscillator.connect(gain).connect(audio.destination);
      const at = audio.currentTime;
      oscillator.start(at);
      oscillator.stop(at + milliseconds / 1000);
    }
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
  }
  // The sound file from the lesson's folder; the default chime where it
  // is missing or unreadable.
  function play(name) {
    if (!audio) return;
    const chime = () => {
      tone(880, 120);
      setTimeout(() => tone(660, 180), 130);
    };
    fetch(name)
      .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject()))
      .then((data) => audio.decodeAudioData(data))
      .then((buffer) => {
        const source = audio.createBufferSource();
        source.buffer = buffer;
        source.connect(audio.destination);
        source.start();
      })
      .catch(chime);
  }
  return { resume, tone, play };
}

