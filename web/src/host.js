// The host directory the page lays out for the commands: the program's
// directory of a desktop install, below which the script's relative paths
// resolve, and whose path the project records. A page address may name
// another one (?host=/opt/xmltoztpj) so that a project matches one written
// on that machine.

export const kDefaultHost = '/playground';

// The folders of the in-memory file system the page and the commands use
// themselves; a host directory is none of them, inside none of the first
// four and holds none.
const kOwnFolders = ['/work', '/project', '/dev', '/proc', '/tmp', '/home', '/home/web_user'];
const kClosedFolders = kOwnFolders.slice(0, 4);

const isBelow = (path, folder) => path.startsWith(`${folder}/`);

// Why path cannot be the host directory, or '' when it can.
export function hostProblem(path) {
  if (!path.startsWith('/')) return 'it is not an absolute path';
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f\\]/.test(path)) return 'it holds a control character or a backslash';
  const parts = path.slice(1).split('/');
  if (path === '/' || parts.some((part) => part === '' || part === '.' || part === '..'))
    return 'it is not a plain path to a directory below the root (no "//", "." or "..", no "/" at its end)';
  if (kOwnFolders.some((folder) => path === folder || isBelow(folder, path)))
    return 'the page keeps its own files there';
  if (kClosedFolders.some((folder) => isBelow(path, folder))) return 'the page keeps its own files there';
  return '';
}

// The host directory for the address's ?host= value (absent: the default),
// and the reason a value given was refused.
export function chooseHost(given) {
  if (given === null || given === '') return { host: kDefaultHost, refused: '' };
  const problem = hostProblem(given);
  if (!problem) return { host: given, refused: '' };
  return {
    host: kDefaultHost,
    refused: `The host directory "${given}" cannot be used: ${problem}. ` +
      `The page uses ${kDefaultHost}; give an absolute path such as /opt/xmltoztpj.`,
  };
}
