// The status line's sentence: what the check found and what the
// conversion made, one sentence, counts with their nouns.

const kNumber = new Intl.NumberFormat('en');

export function counted(count, singular, plural = `${singular}s`) {
  return `${kNumber.format(count)} ${count === 1 ? singular : plural}`;
}

// "a, b and c"
function listed(parts) {
  return parts.length < 2 ? parts.join('') : `${parts.slice(0, -1).join(', ')} and ${parts.at(-1)}`;
}

// What the check found: "No findings", "1 error and 2 warnings", ...
export function findingsPhrase(counts) {
  const parts = [];
  if (counts.error) parts.push(counted(counts.error, 'error'));
  if (counts.warning) parts.push(counted(counts.warning, 'warning'));
  if (counts.info) parts.push(`${counted(counts.info, 'file')} not checked in the browser`);
  return parts.length ? listed(parts) : 'No findings';
}

// The status line after a round. contents is what the conversion wrote,
// as the command sums it up ("3 scenes (2 video, 1 photo), 6 images"), or
// '' when nothing was converted, in which case the first sentence of
// reason says why.
export function roundSentence({ counts, contents, reason, milliseconds }) {
  const found = findingsPhrase(counts);
  const made = contents
    ? `the project has ${contents.replace(/, ([^,]*)$/, ' and $1')}`
    : `nothing was converted: ${reason.split(/\.(?:\s|$)/)[0]}`;
  return `${found}; ${made} (${kNumber.format(Math.round(milliseconds))} ms).`;
}
