// The check's findings as the page shows them. `xmltoztpj --check` writes one
// "FILE:LINE:COLUMN: error|warning: message" line per finding, the form
// editors read; the page takes them apart and recognises the findings about
// files that are not there, since a browser has only the files it was given.

const kFindingLine = /^(.*?):(\d+):(\d+): (error|warning): (.*)$/;
// "<what> not found: <path>", the path possibly quoted, possibly followed by
// ": <what the conversion does then>".
const kNotFound = /^(.*?) not found: "?(\/.+?)"?(?=: |$)/;

// The findings of the check's output lines about file; other lines (a
// summary, say) are not findings.
export function parseFindings(lines, file) {
  const findings = [];
  for (const line of lines) {
    const match = kFindingLine.exec(line);
    if (!match || match[1] !== file) continue;
    findings.push({
      line: Number(match[2]),
      column: Number(match[3]),
      severity: match[4],
      message: match[5],
    });
  }
  return findings;
}

function notFound(finding) {
  const match = kNotFound.exec(finding.message);
  return match && { what: match[1], path: match[2] };
}

// A template's settings file: the template's path with its last three
// characters replaced by "ini", as the converter finds it.
function settingsPathOf(templatePath) {
  return `${templatePath.slice(0, -3)}ini`;
}

// The files a finding says are missing, each with its path in the host's
// file system and whether it is a template settings file (whose content
// matters) or a media file or template (whose presence alone matters).
export function missingFiles(finding) {
  const missing = notFound(finding);
  if (!missing) return [];
  if (missing.what === 'template settings file') return [{ path: missing.path, settings: true }];
  const files = [{ path: missing.path, settings: false }];
  // A template that is not there hides its settings file's finding.
  if (missing.what === 'template') files.push({ path: settingsPathOf(missing.path), settings: true });
  return files;
}

// Without the user's media, a file the script names cannot be looked up:
// its finding says so instead of calling it missing. Settings files are
// looked up either way: the page has the ones it was given.
export function relabelUncheckedMedia(findings) {
  return findings.map((finding) => {
    const missing = notFound(finding);
    if (!missing || missing.what === 'template settings file') return finding;
    return {
      ...finding,
      severity: 'info',
      message: `${missing.what} not checked in the browser: ${missing.path} ` +
        '(add the media folder to check it)',
    };
  });
}
