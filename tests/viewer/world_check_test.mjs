// What the page lets through to X_ITE: a molworld world always, and nothing that holds code,
// another world or a url with a scheme, however it is written.
// usage: node world_check_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { refusalOf } from '../../viewer/world-check.js';

const kHeader = '#VRML V2.0 utf8\n';
// The shapes of everything molworld writes: the frame, a textured atom, a re-used one, a bond
// cylinder and a piece of surface.
const kMolworldWorld = `${kHeader}Viewpoint {
\tposition 22.873501 -23.407000 90.627499
\tdescription "VRML representation of a PDB file."
}
Background {
\tskyColor [ 0.300000 0.360000 0.460000, 0.360000 0.420000 0.520000 ]\tskyAngle [ 0.350000 ]}
Transform {
\tchildren [
\t\tDEF C Shape {
\t\t\tappearance Appearance {
\t\t\t\ttexture ImageTexture {
\t\t\t\turl "textures/carbon.png"
\t\t\t\t}
\t\t\t}
\t\t\tgeometry Sphere {
\t\t\t\tradius    0.910000
\t\t\t}
\t\t}
\t]
\ttranslation\t27.340000 -24.430000 2.614000
}
Transform { children [ USE C ] translation 1 2 3 }
Transform { children [ DEF BOND Shape { geometry Cylinder { radius 0.1 height 1.5 } } ] rotation 0 0 1 1.570796 }
Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0, 1, 2, -1 ] } }
`;

test('a world as molworld writes it, and names that only contain a refused word, pass', () => {
  const rows = [
    { name: 'molworld world', text: kMolworldWorld },
    { name: 'CR line ends', text: kMolworldWorld.replaceAll('\n', '\r\n') },
    { name: 'header with a comment after it', text: '#VRML V2.0 utf8 written by hand\nShape {}\n' },
    { name: 'longer names', text: `${kHeader}DEF Inlined Transform { } DEF myScript Group { } DEF Anchor2 Group { } # prototypes\n` },
    { name: 'a relative url into a folder', text: `${kHeader}ImageTexture { url "textures/x" }\n` },
  ];
  for (const row of rows) assert.equal(refusalOf(row.text), '', row.name);
});

test('code, other worlds and urls leaving the site are refused wherever they hide', () => {
  const rows = [
    { name: 'Script with javascript:', text: 'Script { url "javascript:alert(1)" }', reason: /line 2 holds a Script node \("Script"\)/ },
    { name: 'lower case', text: 'script { }', reason: /a Script node \("script"\)/ },
    { name: 'no space around it', text: 'Transform{children[Script{}]}', reason: /a Script node/ },
    { name: 'after a multi-line comment on its line', text: '#/* a comment */# Inline { url "w.wrl" }', reason: /an Inline node/ },
    { name: 'in a comment', text: '# Anchor\n', reason: /an Anchor node/ },
    { name: 'in a string', text: 'WorldInfo { info "x\\" Anchor { url \\"y" }', reason: /an Anchor node/ },
    { name: 'split over lines in a field', text: 'Transform { children\n[\nAnchor\n{ } ] }', reason: /line 4 holds an Anchor node/ },
    { name: 'PROTO', text: 'PROTO Atom [ ] { Group { } }', reason: /a PROTO statement/ },
    { name: 'EXTERNPROTO', text: 'EXTERNPROTO Atom [ ] "atom.wrl"', reason: /an EXTERNPROTO statement/ },
    { name: 'ecmascript: url', text: 'ImageTexture { url "ecmascript:x()" }', reason: /url scheme or something like one \("ecmascript:"\)/ },
    { name: 'http: url', text: 'ImageTexture { url [ "a.png" "http://example.org/b.png" ] }', reason: /url scheme/ },
    { name: 'upper case scheme', text: 'ImageTexture { url "JAVASCRIPT:x" }', reason: /url scheme/ },
    { name: 'scheme split by a line break', text: 'ImageTexture { url "ht\ntp://example.org/x.png" }', reason: /line 3 holds a url scheme or something like one \("ht tp:"\)/ },
    { name: 'scheme split by a tab', text: 'ImageTexture { url "data\t:image/png,x" }', reason: /url scheme/ },
    { name: 'scheme after leading blanks', text: 'ImageTexture { url " \u0001javascript:x" }', reason: /url scheme/ },
    { name: 'colon in a comment', text: '# made: today\nShape { }', reason: /url scheme or something like one \("made:"\)/ },
    { name: 'another site without a scheme', text: 'ImageTexture { url "//example.org/x.png" }', reason: /url naming another site \("\/\/example\.org\/x\.png"\)/ },
    { name: 'another site with backslashes', text: 'ImageTexture { url "\\\\\\\\example.org/x.png" }', reason: /url naming another site/ },
    { name: 'another site split by a line break', text: 'ImageTexture { url "/\n/example.org/x.png" }', reason: /url naming another site/ },
  ];
  for (const row of rows) assert.match(refusalOf(kHeader + row.text), row.reason, row.name);
});

test('only a VRML 2.0 text is read at all', () => {
  const notVrml = /not a VRML 2\.0 world/;
  const rows = [
    { name: 'empty', text: '' },
    { name: 'no header', text: 'Shape { }\n' },
    { name: 'X3D', text: '#X3D V3.3 utf8\nShape { }\n' },
    { name: 'VRML 1.0', text: '#VRML V1.0 ascii\nSeparator { }\n' },
    { name: 'XML', text: '<?xml version="1.0"?>\n<X3D><Scene><Script/></Scene></X3D>\n' },
    { name: 'JSON', text: '{ "X3D": { } }\n' },
    { name: 'header glued to a word', text: '#VRML V2.0 utf8x\nShape { }\n' },
    { name: 'header with no line end', text: '#VRML V2.0 utf8' },
    { name: 'header after a blank line', text: `\n${kHeader}Shape { }\n` },
  ];
  for (const row of rows) assert.match(refusalOf(row.text), notVrml, row.name);
});
