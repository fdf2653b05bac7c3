// Decides whether the page may hand a world's text to X_ITE. A VRML world can carry code
// (Script), send the reader elsewhere (Anchor), pull in other worlds (Inline, EXTERNPROTO)
// or define new node types (PROTO), and any url with a scheme (javascript:, http:, data:)
// reaches outside the site; molworld writes none of these, so a world that holds one is
// refused. The checks read the whole text, comments and strings included, rather than
// parse it: no trick of VRML's syntax (a multi-line comment, an escaped quote, a field
// written across lines) can then hide a word from them, and a molworld world, which holds
// no such word, no colon and no "//" at all, is never refused.

// The first line as molworld writes it, with the rest of the line optional: X_ITE then
// reads the world as VRML 2.0 and as nothing else (XML, JSON, X3D).
const kHeader = /^#VRML V2\.0 utf8(?:[ \t][^\r\n\u2028\u2029]*)?[\r\n]/;
// Node types and statements that run code or bring in what the world does not hold, in
// any case (a browser lenient about case must find nothing either). A letter, digit or
// '_' on either side makes another word; anything else, even a character VRML would take
// into a name, ends it here, so that the match is never narrower than X_ITE's.
const kRefusedWords = /(?<![A-Za-z0-9_])(?:EXTERNPROTO|PROTO|Script|Anchor|Inline)(?![A-Za-z0-9_])/i;
const kRefusedKinds = new Map([['externproto', 'an EXTERNPROTO statement'], ['proto', 'a PROTO statement'],
  ['script', 'a Script node'], ['anchor', 'an Anchor node'], ['inline', 'an Inline node']]);
// A url scheme ends in ':' after a scheme character; a URL parser drops tabs and line
// breaks inside a url, so those may stand between them. Caught in the whole text.
const kScheme = /[A-Za-z0-9+.-][\t\n\r]*:/;
// Two slashes (or backslashes, which browsers take for slashes) start a url naming another
// site without a scheme: "//example.org/x.png".
const kOtherSite = /[/\\][\t\n\r]*[/\\]/;

const lineOf = (text, index) => {
  let line = 1;
  for (let i = text.indexOf('\n'); i !== -1 && i < index; i = text.indexOf('\n', i + 1)) line += 1;
  return line;
};

// The scheme that ends at the colon at end: the scheme characters (and dropped blanks)
// before it, at most 30 of them, with line breaks shown as spaces.
const schemeBefore = (text, end) => {
  let from = end - 1;
  while (from > 0 && end - from < 30 && /[A-Za-z0-9+.\-\t\n\r]/.test(text[from - 1])) from -= 1;
  return text.slice(from, end).replace(/[\t\r\n]+/g, ' ');
};

// The url that starts at index: up to the next blank or quote, at most 40 characters.
const urlFrom = (text, index) => /^[^\s"]{0,40}/.exec(text.slice(index, index + 40))[0];

// Returns '' when text may be shown, else why it may not, as a sentence for the reader.
export const refusalOf = (text) => {
  if (!kHeader.test(text)) return 'it is not a VRML 2.0 world: its first line is not "#VRML V2.0 utf8"';
  const word = kRefusedWords.exec(text);
  if (word) {
    const kind = kRefusedKinds.get(word[0].toLowerCase());
    return `line ${lineOf(text, word.index)} holds ${kind} ("${word[0]}"), which a molworld world never does`;
  }
  const scheme = kScheme.exec(text);
  if (scheme) {
    const end = scheme.index + scheme[0].length;
    return `line ${lineOf(text, scheme.index)} holds a url scheme or something like one ("${schemeBefore(text, end)}"), which a molworld world never does`;
  }
  const site = kOtherSite.exec(text);
  if (site) {
    return `line ${lineOf(text, site.index)} holds a url naming another site ("${urlFrom(text, site.index)}"), which a molworld world never does`;
  }
  return '';
};
