// The files the user gave the page, as each worker lays them out in its
// own file system: template settings files with their bytes, and the names
// of the templates and media of the folders given. A browser is not told
// where the user keeps them, so each is put where a check found a file of
// its name missing.
import { missingFiles } from './findings.js';

const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);

export class GivenFiles {
  constructor() {
    this.settings = new Map();  // name -> bytes
    this.template = new Set();
    this.media = new Set();
    this.placedSettings = new Map();  // path -> the name of the settings file put there
  }

  // Adds {settings: [{name, bytes}], template: [names], media: [names]}
  // (a settings file given again replaces the one before); how many of
  // each kind there are.
  give({ settings = [], template = [], media = [] }) {
    for (const { name, bytes } of settings) this.settings.set(name, bytes);
    for (const name of template) this.template.add(name);
    for (const name of media) this.media.add(name);
    return { settings: this.settings.size, template: this.template.size, media: this.media.size };
  }

  // Which kinds of folder were given: {media, template}.
  folders() {
    return { media: this.media.size > 0, template: this.template.size > 0 };
  }

  // Puts the given files where the findings say files of their names are
  // missing, through exists(path) and write(path, bytes) (a template or a
  // medium as an empty file: only its being there is read); whether any
  // was put in place.
  place(findings, exists, write) {
    let placed = false;
    for (const file of findings.flatMap(missingFiles)) {
      const name = baseName(file.path);
      const bytes = file.kind === 'settings' ? this.settings.get(name)
        : this[file.kind].has(name) && new Uint8Array();
      if (!bytes || exists(file.path)) continue;
      write(file.path, bytes);
      if (file.kind === 'settings') this.placedSettings.set(file.path, name);
      placed = true;
    }
    return placed;
  }

  // Writes again, through write(path, bytes), the settings files put in
  // place that were given anew since (names); whether any was.
  replacePlaced(names, write) {
    let replaced = false;
    for (const [path, name] of this.placedSettings) {
      if (!names.includes(name)) continue;
      write(path, this.settings.get(name));
      replaced = true;
    }
    return replaced;
  }
}
