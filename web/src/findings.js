// The check's findings as the page shows them, read from the structured
// output of `xmltoztpj --check --format jsonl` (one JSON object a finding):
// a value holding a newline or anything that looks like a finding stays
// inside its message. The page recognises the findings about files that
// are not there, since a browser has only the files it was given.

// The findings of the check's standard output, in the check's order.
export function readFindings(output) {
  return output.split('\n').filter((line) => line.trim() !== '').map((line) => {
    const { line: at, column, severity, code, message, path } = JSON.parse(line);
    return { line: at, column, severity, code, message, ...(path === undefined ? {} : { path }) };
  });
}

// "<what> not found: "<path>"", followed by "; <help>" or ": <what the
// conversion does then>".
const kNotFound = /^(.*?) not found: "(.*?)"(?:; |: |$)/s;

// What a finding about a missing file names: the kind of file (settings,
// template or media, each given to the page its own way) and its path in
// the host's file system; null for the other findings.
function notFound(finding) {
  if (finding.code !== 'missing-file' && finding.code !== 'settings-missing') return null;
  const match = kNotFound.exec(finding.message);
  if (!match) return null;
  const what = match[1];
  const kind = finding.code === 'settings-missing' ? 'settings' : what === 'template' ? 'template' : 'media';
  return { what, kind, path: finding.path ?? match[2] };
}

// A template's settings file: the template's path with its last three
// characters replaced by "ini", as the converter finds it.
function settingsPathOf(templatePath) {
  return `${templatePath.slice(0, -3)}ini`;
}

// The files a finding says are missing, each {path, kind}.
export function missingFiles(finding) {
  const missing = notFound(finding);
  if (!missing) return [];
  const files = [{ path: missing.path, kind: missing.kind }];
  // A template that is not there hides its settings file's finding.
  if (missing.kind === 'template') files.push({ path: settingsPathOf(missing.path), kind: 'settings' });
  return files;
}

const kFolderOf = { media: 'media folder', template: 'templates folder' };

// A file the page was given no folder for cannot be looked up: its finding
// says so instead of calling it missing. given says which folders the user
// gave ({media, template}); settings files are looked up either way, as the
// page has the ones it was given.
export function relabelUnchecked(findings, given) {
  return findings.map((finding) => {
    const missing = notFound(finding);
    if (!missing || missing.kind === 'settings' || given[missing.kind]) return finding;
    return {
      ...finding,
      severity: 'info',
      message: `${missing.what} not checked in the browser: ${missing.path} ` +
        `(add the ${kFolderOf[missing.kind]} to check it)`,
    };
  });
}

// How many findings of each severity: {error, warning, info}.
export function tally(findings) {
  const counts = { error: 0, warning: 0, info: 0 };
  for (const finding of findings) ++counts[finding.severity];
  return counts;
}
