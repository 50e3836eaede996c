// The lesson pages' words, one table per language: the page templates
// (web/make_site.js) take them under Node, and the page's modules import
// them (web/site/lesson.mjs) and take the table of the page's language
// (document.documentElement.lang) as get(lang). A word missing from a language's table
// comes from the English one. An entry is text, HTML where its name ends
// in Html, or a function of what it names.
(function () {
  "use strict";

  const en = {
    lang: "en",
    allPrograms: "All programs",
    otherEdition: "На български",
    otherLang: "bg",
    lessonTitle: "Console lessons",
    appDescription: "Small console programs in C++ to read, run and change, in the browser and offline.",
    start: "Start",
    restart: "Restart",
    stop: "Stop",
    stateLabel: "State:",
    // What the page shows for each of its states (web/site/lesson.mjs).
    states: {
      "not started": "not started",
      running: "running",
      "waiting for a line": "waiting for a line",
      "waiting for a key": "waiting for a key",
      "ended by Ctrl+C": "ended by Ctrl+C",
      "cannot run": "cannot run",
      "getting ready": "getting ready",
    },
    ended: (code) => `ended (${code})`,
    // A program stopped where a terminal's would have been stopped by a
    // signal (web/runtime/faults.mjs names the causes): why, in the
    // learner's words; a short form for the state line; where in the
    // lesson; and the terminal's last line and the state line, with what
    // the terminal's shell would have said (its words, in English).
    faultWhy: {
      "null read": "it read through a null pointer, one that points to nothing",
      "null write": "it wrote through a null pointer, one that points to nothing",
      null: "it used a null pointer, one that points to nothing",
      stack: "its stack ran out, as a local array too large for it or recursion without end makes it do",
      memory: "it used an address outside its memory",
      divide: "it divided an integer by zero",
      overflow: "the result of an integer division did not fit its type",
      abort: "it aborted, as abort() or a failed assert makes a program do",
      exception: "it threw an exception that nothing caught, and so it aborted (the C++ library's words above " +
        "name the exception: .at() past the end, for one, throws std::out_of_range)",
      heap: "it released memory wrongly (a block deleted twice, an address that new did not give, or a block " +
        "written past its end: the C library's words above say which)",
      broke: "it broke",
    },
    faultShort: {
      "null read": "a null pointer", "null write": "a null pointer", null: "a null pointer",
      stack: "the stack ran out", memory: "a bad address", divide: "division by zero",
      overflow: "division overflow", abort: "aborted", exception: "an exception not caught", heap: "memory released wrongly", broke: "broke",
    },
    faultAt: (file, line) => ` (${file}, line ${line})`,
    stopped: (why, at, shell) => `The program was stopped: ${why}${at}. A terminal would say: ${shell}`,
    stoppedState: (short, shell) => `stopped: ${short} (${shell})`,
    // A program that ended with blocks obtained by new and never deleted
    // (web/runtime/program.mjs), as a leak checker would report them; a
    // terminal says nothing of them.
    leaked: (blocks, bytes) => `The program ended without deleting ${blocks} ${blocks === 1 ? "block" : "blocks"} ` +
      `(${bytes} ${bytes === 1 ? "byte" : "bytes"}) that new gave it: memory leaked, as a leak checker would report. ` +
      "A terminal says nothing of it",
    helpHtml: "Type at the terminal: <kbd>Enter</kbd> ends an answer; <kbd>Ctrl</kbd>+<kbd>Z</kbd> (or " +
      "<kbd>Ctrl</kbd>+<kbd>D</kbd>) at the start of a line ends the input; <kbd>Ctrl</kbd>+<kbd>C</kbd> or Stop ends " +
      "the program (<kbd>Ctrl</kbd>+<kbd>C</kbd> with text selected copies it). Start puts the keys into the " +
      "terminal; <kbd>Esc</kbd> then <kbd>Tab</kbd> (or <kbd>Shift</kbd>+<kbd>Tab</kbd>) leaves it.",
    // In the terminal before the first Start.
    pressStart: "Press Start to run the program.",
    keyBarHelpHtml: "On a touch screen the keys under the terminal stand in for the keyboard's: " +
      "<kbd>Enter</kbd> ends an answer, <kbd>⌫</kbd> erases the letter before the cursor, <kbd>Tab</kbd> types a tab, " +
      "the arrows <kbd>←</kbd> <kbd>↑</kbd> <kbd>↓</kbd> <kbd>→</kbd> are the arrow keys, " +
      "<kbd>Ctrl+Z</kbd> at the start of a line ends the input and <kbd>Ctrl+C</kbd> ends the program; " +
      "<kbd>⌫</kbd> and the arrows repeat while held. " +
      "Tap the terminal to bring up the keyboard.",
    keyBar: "Keys for the terminal",
    keys: {
      enter: ["Enter", "Enter"], backspace: ["⌫", "Backspace"], tab: ["Tab", "Tab"],
      left: ["←", "Left arrow"], up: ["↑", "Up arrow"], down: ["↓", "Down arrow"], right: ["→", "Right arrow"],
      ctrlZ: ["Ctrl+Z", "Ctrl+Z: end of the input"], ctrlC: ["Ctrl+C", "Ctrl+C: end the program"],
    },
    terminal: "The program's terminal",
    output: "What the program writes",
    sample: "A sample session",
    // The line above each screen of the sample session: screens `first` to
    // `last` (0 for one screen), the last ones or cleared away.
    screen: (first, last, atEnd) => `screen ${first}${last ? " to " + last : ""}, ` +
      (atEnd ? "at the end" : last ? "the same text each time, each cleared away" : "cleared away"),
    sources: "Sources",
    // The editor.
    run: "Run",
    reset: "Reset",
    editorFiles: "The files of the program",
    editorLabel: (file) => `The source ${file}, editable`,
    messages: "The compiler's messages",
    // Megabytes and seconds with one decimal, as the language writes them.
    number: (n) => n.toLocaleString("en", { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false }),
    loading(done, total) {
      return `loading the compiler: ${this.number(done)} of ${this.number(total)} MB`;
    },
    loadingCompiler: "loading the compiler",
    loadingKept: "loading the compiler kept in this browser",
    compiling: "compiling",
    compilingFile: (file) => `compiling ${file}`,
    linking: "linking",
    // The page's own lines among the compiler's messages.
    unencodable: (letter) => `"${letter}" has no Windows-1251 byte`,
    compilerFailed: (error) => `The compiler could not run: ${error}`,
    notBuilt: "not built: see the messages",
    built(seconds) {
      return `built in ${this.number(seconds)} s`;
    },
    resetDone: "reset to the lesson",
    // A file the program wrote in its folder, in a tab of its own.
    writtenTab: "written by the program, read-only",
    writtenLabel: (file) => `The file ${file}, written by the program, read-only`,
    download: (file) => `Download ${file}`,
    // Why no program can run here (problem() of web/runtime/page.mjs).
    cannotRun: {
      noWebAssembly: "This browser cannot run the program: it has no WebAssembly (a current Firefox, Chrome, " +
        "Edge or Safari has).",
      openedAsFile: "Opened as a file, the page cannot run the program: serve the site (./run web) and open " +
        "its http:// address.",
      notIsolated: "This page cannot run the program: its server must send Cross-Origin-Opener-Policy: " +
        "same-origin and Cross-Origin-Embedder-Policy: require-corp (./run web does).",
      notSecure: "This page cannot run the program over http:// from another computer: open it with an " +
        "https:// address, or from this computer's own server (http://localhost).",
      settingUp: "The page is getting ready to run the program and loads once more by itself. If it does not, " +
        "load it again; if it still cannot, its server must send Cross-Origin-Opener-Policy: same-origin and " +
        "Cross-Origin-Embedder-Policy: require-corp.",
      noSharedMemory: "This browser cannot run the program: it shares no memory with the program's worker " +
        "(SharedArrayBuffer is off).",
    },
    // Run, offline, before the compiler was ever fetched in this browser.
    compilerOffline: "The compiler is not kept in this browser yet and cannot be fetched offline: Run once " +
      "while online, and it is kept for later, offline too.",
  };

  const bg = {
    lang: "bg",
    allPrograms: "Всички програми",
    otherEdition: "In English",
    otherLang: "en",
    lessonTitle: "Конзолни уроци",
    appDescription: "Малки конзолни програми на C++ за четене, пускане и промяна, в браузъра и без интернет.",
    start: "Старт",
    restart: "Отначало",
    stop: "Стоп",
    stateLabel: "Състояние:",
    states: {
      "not started": "не е пусната",
      running: "работи",
      "waiting for a line": "чака ред",
      "waiting for a key": "чака клавиш",
      "ended by Ctrl+C": "прекратена с Ctrl+C",
      "cannot run": "не може да се изпълни",
      "getting ready": "подготвя се",
    },
    ended: (code) => `завърши (${code})`,
    faultWhy: {
      "null read": "прочете през нулев указател, който не сочи към нищо",
      "null write": "записа през нулев указател, който не сочи към нищо",
      null: "използва нулев указател, който не сочи към нищо",
      stack: "стекът ѝ се изчерпа, както става при твърде голям локален масив или при рекурсия без край",
      memory: "използва адрес извън паметта си",
      divide: "раздели цяло число на нула",
      overflow: "резултатът от целочислено деление не се побра в типа си",
      abort: "прекрати се аварийно, както става след abort() или неуспешен assert",
      exception: "хвърли изключение, което нищо не прихвана, и затова се прекрати аварийно (думите на библиотеката " +
        "на C++ отгоре назовават изключението: .at() извън края например хвърля std::out_of_range)",
      heap: "освободи памет неправилно (блок, освободен два пъти, адрес, който new не е дал, или блок, записан " +
        "след края си: думите на библиотеката на C отгоре казват кое)",
      broke: "повреди се",
    },
    faultShort: {
      "null read": "нулев указател", "null write": "нулев указател", null: "нулев указател",
      stack: "стекът се изчерпа", memory: "лош адрес", divide: "деление на нула",
      overflow: "препълване при деление", abort: "аварийно прекратяване", exception: "неприхванато изключение", heap: "неправилно освободена памет",
      broke: "повреда",
    },
    faultAt: (file, line) => ` (${file}, ред ${line})`,
    stopped: (why, at, shell) => `Програмата беше спряна: ${why}${at}. Терминалът би казал: ${shell}`,
    stoppedState: (short, shell) => `спряна: ${short} (${shell})`,
    leaked: (blocks, bytes) => `Програмата завърши, без да освободи ${blocks} ${blocks === 1 ? "блок" : "блока"} ` +
      `(${bytes} ${bytes === 1 ? "байт" : "байта"}), заделени с new: изтичане на памет, както би го отчела ` +
      "програма за проверка на паметта. Терминалът не казва нищо за това",
    helpHtml: "Пишете в терминала: <kbd>Enter</kbd> завършва отговора; <kbd>Ctrl</kbd>+<kbd>Z</kbd> (или " +
      "<kbd>Ctrl</kbd>+<kbd>D</kbd>) в началото на ред прекратява въвеждането; <kbd>Ctrl</kbd>+<kbd>C</kbd> или " +
      "„Стоп“ прекратява програмата (<kbd>Ctrl</kbd>+<kbd>C</kbd> при избран текст го копира). „Старт“ дава " +
      "клавишите на терминала; <kbd>Esc</kbd> и после <kbd>Tab</kbd> (или <kbd>Shift</kbd>+<kbd>Tab</kbd>) излиза от него.",
    pressStart: "Натиснете „Старт“, за да пуснете програмата.",
    keyBarHelpHtml: "На сензорен екран бутоните под терминала заместват клавишите: " +
      "<kbd>Enter</kbd> завършва отговора, <kbd>⌫</kbd> изтрива буквата преди курсора, <kbd>Tab</kbd> въвежда " +
      "табулация, стрелките <kbd>←</kbd> <kbd>↑</kbd> <kbd>↓</kbd> <kbd>→</kbd> са клавишите със стрелки, " +
      "<kbd>Ctrl+Z</kbd> в началото на ред прекратява въвеждането, а <kbd>Ctrl+C</kbd> прекратява програмата; " +
      "задържани, <kbd>⌫</kbd> и стрелките се повтарят. " +
      "Докоснете терминала, за да се появи клавиатурата.",
    keyBar: "Клавиши за терминала",
    keys: {
      enter: ["Enter", "Enter"], backspace: ["⌫", "Изтриване назад"], tab: ["Tab", "Tab (табулация)"],
      left: ["←", "Стрелка наляво"], up: ["↑", "Стрелка нагоре"], down: ["↓", "Стрелка надолу"],
      right: ["→", "Стрелка надясно"],
      ctrlZ: ["Ctrl+Z", "Ctrl+Z: край на въвеждането"], ctrlC: ["Ctrl+C", "Ctrl+C: край на програмата"],
    },
    terminal: "Терминалът на програмата",
    output: "Какво извежда програмата",
    sample: "Примерно пускане",
    screen: (first, last, atEnd) => (last ? `екрани ${first} до ${last}` : `екран ${first}`) + ", " +
      (atEnd ? "в края" : last ? "един и същ текст, всеки изчистен" : "изчистен"),
    sources: "Изходен код",
    run: "Изпълни",
    reset: "Възстанови",
    editorFiles: "Файловете на програмата",
    editorLabel: (file) => `Изходният код ${file}, за редактиране`,
    messages: "Съобщенията на компилатора",
    number: (n) => n.toLocaleString("bg", { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false }),
    loading(done, total) {
      return `зареждане на компилатора: ${this.number(done)} от ${this.number(total)} МБ`;
    },
    loadingCompiler: "зареждане на компилатора",
    loadingKept: "зареждане на компилатора, пазен в този браузър",
    compiling: "компилиране",
    compilingFile: (file) => `компилиране на ${file}`,
    linking: "свързване",
    unencodable: (letter) => `„${letter}“ няма байт в Windows-1251`,
    compilerFailed: (error) => `Компилаторът не можа да работи: ${error}`,
    notBuilt: "не е компилирана: вижте съобщенията",
    built(seconds) {
      return `компилирана за ${this.number(seconds)} с`;
    },
    resetDone: "урокът е възстановен",
    writtenTab: "записан от програмата, само за четене",
    writtenLabel: (file) => `Файлът ${file}, записан от програмата, само за четене`,
    download: (file) => `Изтегляне на ${file}`,
    // The editor's own words, by its English phrases (its phrase facet).
    editorPhrases: {
      "Fold line": "Сгъване на редовете", "Unfold line": "Разгъване на редовете",
      "Folded lines": "Редовете са сгънати", "Unfolded lines": "Редовете са разгънати",
      "folded code": "сгънат код", unfold: "разгъване",
      Find: "Търсене", Replace: "Замяна", next: "следващо", previous: "предишно", all: "всички",
      "match case": "главни и малки букви", regexp: "регулярен израз", "by word": "цели думи",
      replace: "замени", "replace all": "замени всички", close: "затваряне",
      "current match": "текущо съвпадение", "on line": "на ред",
      "replaced $ matches": "заменени съвпадения: $", "replaced match on line $": "заменено съвпадение на ред $",
      "Go to line": "Към ред", go: "отиди", Completions: "Допълвания",
      Diagnostics: "Диагностика", "No diagnostics": "Няма диагностика",
      "Control character": "Управляващ знак", "Selection deleted": "Избраното е изтрито", to: "до",
    },
    cannotRun: {
      noWebAssembly: "Този браузър не може да изпълни програмата: няма WebAssembly (съвременните Firefox, " +
        "Chrome, Edge и Safari имат).",
      openedAsFile: "Отворена като файл, страницата не може да изпълни програмата: пуснете сайта на сървър " +
        "(./run web) и отворете адреса му с http://.",
      notIsolated: "Страницата не може да изпълни програмата: сървърът ѝ трябва да изпраща " +
        "Cross-Origin-Opener-Policy: same-origin и Cross-Origin-Embedder-Policy: require-corp (./run web го прави).",
      noSharedMemory: "Този браузър не може да изпълни програмата: не споделя памет с работния процес на " +
        "програмата (SharedArrayBuffer е изключен).",
      notSecure: "Страницата не може да изпълни програмата през http:// от друг компютър: отворете я с адрес " +
        "https:// или от сървъра на този компютър (http://localhost).",
      settingUp: "Страницата се подготвя да изпълни програмата и ще се зареди отново сама. Ако не стане, " +
        "заредете я пак; ако и тогава не може, сървърът ѝ трябва да изпраща Cross-Origin-Opener-Policy: " +
        "same-origin и Cross-Origin-Embedder-Policy: require-corp.",
    },
    compilerOffline: "Компилаторът още не е запазен в този браузър и не може да се изтегли без интернет: " +
      "натиснете „Изпълни“ веднъж с интернет и той ще се запази, за после и без интернет.",
  };

  const tables = { en, bg };
  // The table of `lang`, the English words where it has none of its own.
  function get(lang) {
    const own = tables[lang] || en;
    return Object.assign({}, en, own, {
      states: Object.assign({}, en.states, own.states),
      keys: Object.assign({}, en.keys, own.keys),
    });
  }
  const strings = { tables, languages: Object.keys(tables), get };
  module.exports = strings;
})();
