// What a browser can hold of a world, and sizes as the page writes them.

// No browser holds a text longer than this in one string (V8's limit, the smallest).
export const kLargestText = 2 ** 29 - 24;
// A glTF binary file states its length in 32 bits: none is longer.
export const kLargestGlb = 2 ** 32 - 1;

// Returns n bytes as "n bytes" or in kB, MB or GB with one decimal (powers of 1000).
export const formatBytes = (n) => {
  const units = ['bytes', 'kB', 'MB', 'GB'];
  let unit = 0;
  while (n >= 1000 && unit < units.length - 1) { n /= 1000; unit += 1; }
  return unit === 0 ? `${n} bytes` : `${n.toFixed(1)} ${units[unit]}`;
};
