// The on-screen keyboard of a phone or a tablet, as the page's terminal
// meets it.

// What an on-screen keyboard types into the terminal's hidden text field
// reaches the program as the same text typed at a keyboard: the field's
// text is compared before and after each change, and the change goes out
// at once as Backspaces and letters (a line Enter ends as "\r"), whether
// it came as typed text, a composition or its commit, a word replaced or a
// letter erased. So a word still being composed is typed letter by letter
// (a key wait takes a tap of a letter as its key), an Enter before its
// commit finds it typed already, and a key whose keydown says only
// "composing" (229) is taken from the text that follows it, whenever that
// comes. Keys with a keydown of their own (Enter, the arrows, a desktop's
// keys) stay with xterm.js. Gives `typed(data)`, for keys typed otherwise
// (the key bar), which keeps the field in step.
export function onScreenKeyboard(term, element, send, label) {
  const field = term.textarea;
  for (const [k, v] of [["autocomplete", "off"], ["autocorrect", "off"], ["autocapitalize", "none"],
    ["spellcheck", "false"], ["enterkeyhint", "enter"], ["aria-label", label]])
    field.setAttribute(k, v);
  let before = ""; // the field's text before the change under way
  let ended = 0; // letters of it already ended by an Enter
  let composing = false;
  // xterm.js typed something for the key being pressed: the text the
  // browser may still put into the field for it is typed already.
  let keyed = false, sending = false;
  term.onData(() => {
    if (!sending) keyed = true;
  });
  const type = (data) => {
    sending = true;
    try {
      send(data);
    } finally {
      sending = false;
    }
  };
  const mine = (e) => e.target === field;
  const clear = () => {
    field.value = before = "";
    ended = 0;
  };
  function changed(from, to) {
    const a = Array.from(from), b = Array.from(to);
    let same = 0;
    while (same < a.length && same < b.length && a[same] === b[same]) same++;
    const at = Math.max(same, ended); // what was ended by an Enter stays
    const erased = Math.max(0, a.length - at);
    const added = b.slice(at).join("");
    ended = Math.min(ended, b.length);
    if (erased + added.length === 0) return;
    type("\x7f".repeat(erased) + added.replace(/\r\n?|\n/g, "\r"));
    const line = added.search(/[\r\n][^\r\n]*$/);
    if (line >= 0) {
      if (composing) ended = b.length - Array.from(added.slice(line + 1)).length;
      else clear();
    }
  }
  const on = (type, handler) => element.addEventListener(type, (e) => {
    if (mine(e)) handler(e);
  }, true);
  on("beforeinput", () => {
    before = field.value;
  });
  on("input", (e) => {
    e.stopPropagation(); // xterm.js would take some of it a second time, or lose it
    if (!keyed) changed(before, field.value);
    before = field.value;
  });
  on("compositionstart", (e) => {
    e.stopPropagation();
    composing = true;
  });
  on("compositionupdate", (e) => e.stopPropagation());
  on("compositionend", (e) => {
    e.stopPropagation();
    composing = false;
    if (field.value !== before) changed(before, field.value);
    if (ended > 0) clear();
    else before = field.value;
  });
  on("keyup", () => {
    keyed = false;
  });
  on("keydown", (e) => {
    keyed = false;
    if (e.key === "Enter" && (composing || e.isComposing)) {
      // The word is typed already; its commit, when it comes, adds nothing.
      e.preventDefault();
      e.stopPropagation();
      type("\r");
      ended = Array.from(field.value).length;
    } else if (e.keyCode === 229 || e.isComposing) {
      e.stopPropagation(); // its text comes with the input that follows
    } else if (e.key === "Enter" || (e.ctrlKey && /^[cC]$/.test(e.key))) {
      clear(); // as xterm.js clears it, the line being ended
    }
  });
  on("blur", () => {
    if (!composing) clear();
  });
  // A key typed otherwise stands between the field's text and what comes
  // after it: no later change of the field reaches back across it.
  return (data) => {
    type(data);
    if (composing) ended = Array.from(field.value).length;
    else clear();
  };
}

