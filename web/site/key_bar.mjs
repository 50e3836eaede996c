// The key bar under the terminal on a touch screen.

// The key bar of a touch screen: keys a phone's keyboard lacks. A tap
// leaves the focus (and so the on-screen keyboard) where it was. Held
// down, Backspace and the arrows repeat, as a keyboard's keys do.
export function keyBar(term, typed) {
  const arrow = (letter) => () => (term.modes.applicationCursorKeysMode ? "\x1bO" : "\x1b[") + letter;
  const keys = {
    enter: () => "\r", backspace: () => "\x7f", tab: () => "\t", ctrlZ: () => "\x1a", ctrlC: () => "\x03",
    up: arrow("A"), down: arrow("B"), right: arrow("C"), left: arrow("D"),
  };
  const repeats = ["backspace", "up", "down", "right", "left"];
  for (const button of document.querySelectorAll(".keybar [data-key]")) {
    const key = keys[button.dataset.key];
    if (!key) continue;
    let timer = 0, repeated = false;
    const release = () => {
      clearTimeout(timer);
      timer = 0;
    };
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      repeated = false;
      if (!repeats.includes(button.dataset.key)) return;
      const again = (wait) => {
        timer = setTimeout(() => {
          repeated = true;
          typed(key());
          again(80);
        }, wait);
      };
      release();
      again(500);
    });
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) button.addEventListener(type, release);
    button.addEventListener("mousedown", (e) => e.preventDefault());
    button.addEventListener("contextmenu", (e) => e.preventDefault());
    // A press that repeated has typed its keys already.
    button.addEventListener("click", () => {
      if (!repeated) typed(key());
      repeated = false;
    });
  }
}

