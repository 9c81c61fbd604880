"""Run the recipe scene from the client, show a data record in the recipe
view and export it with the "Export record" button: the folder dialog
opens in the scene's recipe folder, the screen then says which file was
written, and that file holds the recipe's name, its elements and the
record's values."""
import os

import desktop
import folder_dialog
import steps


def journey(d):
    win, runtime, _ = steps.signed_in_scene(d, 'Bakery', '--recipes')
    view = steps.design(10, 10, 470, 460)
    d.await_text(runtime, 'Bread dough', 30, box=view)

    # The record chosen in the view's data record list.
    top = steps.design(10, 10, 470, 80)
    d.await_text(runtime, 'Data record name:', box=top)
    d.click(runtime, *(lambda b: (b[0] + b[2] * 6 // 10, b[1] + b[3] * 3 // 4))(top),
            what='the data record list', w=60, h=20)
    d.click_text(runtime, 'Wholemeal')
    d.await_text(runtime, '450', 15, box=view)
    d.await_text(runtime, '350', box=view)
    d.grab('recipe-record', runtime)

    d.click_text(runtime, 'Export record', box=steps.design(480, 390, 320, 90))
    # The dialog is read where it shows, over the runtime's screen.
    d.await_text(runtime, 'Directory:', 15)
    d.grab('export-folder', runtime)
    folder_dialog.choose(d, runtime)
    # The operator is told where the file went.
    d.await_text(runtime, 'The data records were saved to', 15)
    d.await_text(runtime, 'dough_Wholemeal.csv', 15)
    d.grab('export-told', runtime)
    d.click_text(runtime, 'OK')

    path = steps.found_file(d, 'bread_Bread dough_Wholemeal.csv')
    assert os.path.basename(os.path.dirname(path)) == 'recipe', 'the CSV file is not in the recipe folder: %s' % path
    # Let the writer finish its block: the file is complete once the
    # record's line is in it.
    def read():
        with open(path, 'rb') as f:
            lines = f.read().decode('latin-1').splitlines()
        return lines if any(line.startswith('Wholemeal') for line in lines) else None
    lines = desktop.wait_for('the record in the file', read, 10, 0.5)
    print('journey recipe_export: %s holds %r' % (path, lines), flush=True)
    # An empty line, the recipe's name, the header (an empty cell for the
    # record's name, then the elements) and the record: cells split by ", ".
    assert lines[0] == '', 'first line %r' % lines[0]
    assert lines[1] == 'Bread dough', 'second line %r' % lines[1]
    assert lines[2].split(', ') == ['', 'Flour', 'Water', 'Salt', 'Yeast'], 'header %r' % lines[2]
    assert lines[3:] == ['Wholemeal, 450, 350, 9, 8'], 'records %r' % lines[3:]


desktop.run(journey)
