#!/usr/bin/env python3
"""The best takings of every story level, against its goal and mastery.

Usage: besttakings.py ASSETS [--check]

Reads the level files, the location catalogues, the customer kinds and the
tuning values under ASSETS and works out, for each level, what serving every
customer at once would take in: each order's price with the machines the
floor has free (no shop upgrades, no combos, no airship), and each tip at the
patience left after the customer's order is made. Random orders count by
their odds as the order picker draws them. Prints a table of the goal and the
mastery as shares of that best.

With --check, exits 1 when a level's numbers leave the band a fair game keeps:
the goal 48-62 % of the best and mastery 78-92 %, the goal rising level by
level, each location asking on average no smaller a share than the one
before, the goal of level 1 above its first customer's best coins and its
mastery above the first two's, and the map's goals (levels/goals.xml) the
same as the level files'.
"""
import itertools
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

LEVELS = 60
LEVELS_PER_LOCATION = 10
GOAL_BAND = (0.48, 0.62)
MASTERY_BAND = (0.78, 0.92)

# The time a quick player takes to make an item and hand it over: walking
# and the machines' work, per item and per layer of a chocolate.
ITEM_MS = 5000
LAYER_MS = 3000
EXTRA_MS = 4000

# Layer slots and shapes as the game numbers them.
INGREDIENT, CHOCOLATE, INFUSION, TOPPING = 1, 2, 3, 4
SHAPES = {'bar': 0, 'truffle': 1, 'novelty': 2, 'infusion': 3}
INFUSION_SHAPE = 3
LAYER_WORDS = {'ingredient': INGREDIENT, 'chocolate': CHOCOLATE, 'infusion': INFUSION, 'topping': TOPPING}
# The upgrade names whose options add a layer of each slot.
OPTION_UPGRADES = {CHOCOLATE: 'kmixer', INGREDIENT: 'kingredient', TOPPING: 'ktopping', INFUSION: 'kinfusion'}
NEVER = 1 << 30


def read_values(assets):
    """Returns {name: (value, minimum, maximum)} of values.xml."""
    values = {}
    for value in ElementTree.parse(os.path.join(assets, 'values.xml')).getroot().iter('value'):
        low = float(value.get('min', '-inf'))
        high = float(value.get('max', 'inf'))
        values[value.get('name')] = (float(value.get('value')), low, high)
    return values


def read_customer_kinds(assets, location):
    """Returns {kind: (milliseconds to drain patience, tip)} and the order delay."""
    kinds = {}
    delay = 0
    for name in ('posse.lua', location + '.lua'):
        with open(os.path.join(assets, 'scripts', 'shop', name), encoding='utf-8') as script:
            text = script.read()
        for kind, decay, tip in re.findall(r'Customer\("(\w+)",\s*(\d+),\s*(\d+)\)', text):
            kinds[kind] = (float(decay), float(tip))
        found = re.search(r'orderDelay\s*=\s*(\d+)', text)
        if found:
            delay = float(found.group(1))
    return kinds, delay


def read_catalogue(assets, location):
    """Returns [(category, name, enabled, maxlevel, requires)] of the station upgrades in file order."""
    upgrades = []
    root = ElementTree.parse(os.path.join(assets, 'locations', location, 'upgrades.xml')).getroot()
    for kind in root.iter('upgradetype'):
        for upgrade in kind.iter('upgrade'):
            enabled = upgrade.findtext('enabled')
            maxlevel = upgrade.findtext('maxlevel')
            requires = [word.text.lower() for word in upgrade.iter('requires')]
            upgrades.append((kind.get('type').lower(), upgrade.get('name').lower(),
                             int(enabled) if enabled else NEVER, int(maxlevel) if maxlevel else NEVER, requires))
    return upgrades


def free_upgrades(catalogue, level):
    """The upgrades a level grants by itself, in the order the game weighs them."""
    owned = set()
    for category, name, enabled, maxlevel, requires in sorted(catalogue):
        if enabled <= level <= maxlevel and all((category, required) in owned for required in requires):
            owned.add((category, name))
    return {name for _, name in owned}


class Floor:
    """What the free machines make on a level."""

    def __init__(self, owned):
        self.options = {slot: [n for n in range(3) if '%s%d' % (prefix, n + 1) in owned]
                        for slot, prefix in OPTION_UPGRADES.items()}
        self.shapes = [n for n in range(3) if 'kpress%d' % (n + 1) in owned]
        if 'kinfusion1' in owned:
            self.shapes.append(INFUSION_SHAPE)
        self.sauce = 'ksauce1' in owned
        self.drink = 'kdrink1' in owned

    def has(self, slot, shape):
        if slot == INFUSION and shape != INFUSION_SHAPE:
            return False
        return bool(self.options[slot])


def read_order(element):
    """An order element as (kind, shape, layers, {slot: option or -1})."""
    kind = element.get('type')
    shape = SHAPES.get(element.get('shape', ''), None)
    layers = min(max(int(element.get('layers', '1') or 1), 1), 3)
    mentioned = {}
    for layer in element.iter('layer'):
        slot = LAYER_WORDS.get(layer.get('type'))
        if slot and slot != CHOCOLATE:
            option = layer.get('option')
            mentioned[slot] = int(option) if option else -1
    return kind, shape, layers, mentioned


def chocolate_layers(floor, shape, budget, mentioned, coin):
    """The layers the order picker gives a chocolate: the mix, the mentioned
    layers whatever the budget, then an ingredient or a topping for what is left."""
    slots = {CHOCOLATE}
    budget -= 1
    for slot in (INGREDIENT, INFUSION, TOPPING):
        if slot not in mentioned:
            if slot == INFUSION and shape == INFUSION_SHAPE:
                if floor.has(INFUSION, shape):
                    slots.add(INFUSION)
                budget -= 1
            continue
        # Infusions only in the infusion shape, and no ingredient in it.
        if (slot == INFUSION and shape != INFUSION_SHAPE) or (slot == INGREDIENT and shape == INFUSION_SHAPE):
            continue
        if mentioned[slot] >= 0 or floor.has(slot, shape):
            slots.add(slot)
            budget -= 1
    if budget < 1:
        return len(slots)
    any_topping = mentioned.get(TOPPING, -1) < 0
    if mentioned.get(INGREDIENT, -1) < 0 and shape != INFUSION_SHAPE:
        if not (budget < 2 and any_topping and coin):
            if floor.has(INGREDIENT, shape):
                slots.add(INGREDIENT)
            budget -= 1
    if budget >= 1 and any_topping and floor.has(TOPPING, shape):
        slots.add(TOPPING)
    return len(slots)


def chocolate_outcomes(floor, order, max_layers):
    """[(chance, layers)] of a chocolate order, or of a random one for None."""
    if order is None:
        shapes, budgets, mentioned = floor.shapes, list(range(1, max_layers + 1)), {}
    else:
        _, shape, layers, mentioned = order
        shapes, budgets = ([shape] if shape is not None else floor.shapes), [layers]
    outcomes = []
    cases = list(itertools.product(shapes, budgets, (False, True)))
    for shape, budget, coin in cases:
        outcomes.append((1.0 / len(cases), chocolate_layers(floor, shape, budget, mentioned, coin)))
    return outcomes


def item_outcomes(floor, order, max_layers, prices):
    """[(chance, price, milliseconds to make)] of one ordered item."""
    if order is not None and order[0] in ('sauce', 'drink'):
        return [(1.0, prices[order[0]], EXTRA_MS)]
    chocolates = [(chance, layers * prices['layer'], ITEM_MS + layers * LAYER_MS)
                  for chance, layers in chocolate_outcomes(floor, order, max_layers)]
    if order is not None or not (floor.sauce or floor.drink):
        return chocolates
    # One random item in six is a sauce or a drink; a sauce the floor
    # cannot pour is worth nothing.
    sauce = (prices['sauce'] if floor.sauce else 0.0, EXTRA_MS)
    extras = [(0.5, prices['drink'], EXTRA_MS), (0.5,) + sauce] if floor.drink else [(1.0,) + sauce]
    return ([(chance * 5 / 6, price, ms) for chance, price, ms in chocolates] +
            [(chance / 6, price, ms) for chance, price, ms in extras])


class Rules:
    """The game's payment rules over the shipped tuning values."""

    def __init__(self, values):
        self.values = values
        self.prices = {'layer': self.value('layer_price'), 'sauce': self.value('sauce_price'),
                       'drink': self.value('drink_price')}

    def value(self, name):
        return self.values[name][0]

    def tip(self, base, patience):
        scaled, low, high = self.values['tipmodifier']
        return min(max(scaled * base * patience / 100.0, low), high)

    def two_item_chance(self, level):
        step = level % LEVELS_PER_LOCATION
        minimum = int(self.value('multi_order_min_level'))
        if step < minimum:
            return 0.0
        percent = self.value('multi_order_chance') * (step - minimum + 1)
        return min(max(float(int(percent) + (percent > int(percent))), 0.0), 100.0) / 100.0

    def customer_takings(self, customer, context):
        """The expected best takings of one customer: the price of everything
        ordered and the tip at the patience left once it is all served."""
        floor, kinds, order_delay, level = context['floor'], context['kinds'], context['delay'], context['level']
        drain, tip = kinds[customer.findtext('type')]
        rate = 100.0 / drain * self.value('patience_decay_modifier') * context['customer_decay']
        orders = [read_order(element) for element in customer.iter('order')]
        if orders:
            lists = [[item_outcomes(floor, order, context['max_layers'], self.prices) for order in orders]]
            counts = [(1.0, lists[0])]
        else:
            single = item_outcomes(floor, None, context['max_layers'], self.prices)
            two = self.two_item_chance(level)
            counts = [(1.0 - two, [single]), (two, [single, single])]
        total = 0.0
        for count_chance, items in counts:
            for combination in itertools.product(*items):
                chance = count_chance
                price = 0.0
                wait = order_delay
                for item_chance, item_price, item_ms in combination:
                    chance *= item_chance
                    price += item_price
                    wait += item_ms
                patience = max(0.0, 100.0 - rate * wait) + self.value('order_patience_bonus') * len(combination)
                total += chance * (price + self.tip(tip, patience))
        return total


def level_path(assets, number):
    return os.path.join(assets, 'levels', 'level%02d.xml' % number)


def read_map_goals(assets):
    root = ElementTree.parse(os.path.join(assets, 'levels', 'goals.xml')).getroot()
    return {int(entry.get('level')): (int(entry.get('goal')), int(entry.get('mastery')))
            for entry in root.iter('levelgoal')}


def level_rows(assets):
    """One row per level: number, customers, best, first customer's and first two's, goal, mastery."""
    rules = Rules(read_values(assets))
    catalogues = {}
    rows = []
    for number in range(1, LEVELS + 1):
        level = ElementTree.parse(level_path(assets, number)).getroot()
        location = level.findtext('location')
        if location not in catalogues:
            catalogues[location] = read_catalogue(assets, location)
        kinds, delay = read_customer_kinds(assets, location)
        customer_decay = float(level.findtext('customerdecay') or 0)
        context = {'floor': Floor(free_upgrades(catalogues[location], number)), 'kinds': kinds, 'delay': delay,
                   'level': number, 'max_layers': int(level.findtext('maxlayers') or 3),
                   'customer_decay': customer_decay + 1 if customer_decay > 0 else 1.0}
        takings = [rules.customer_takings(customer, context) for customer in level.iter('customer')]
        rows.append({'level': number, 'location': location, 'customers': len(takings), 'best': sum(takings),
                     'first': takings[0], 'first_two': sum(takings[:2]),
                     'goal': float(level.findtext('goal')), 'mastery': float(level.findtext('mastery'))})
    return rows


def location_shares(rows, key):
    """The mean share of the best that each location's levels ask, in story order."""
    shares = []
    for start in range(0, len(rows), LEVELS_PER_LOCATION):
        group = rows[start:start + LEVELS_PER_LOCATION]
        shares.append((group[0]['location'], sum(row[key] / row['best'] for row in group) / len(group)))
    return shares


def problems(rows, map_goals):
    """What leaves the band, one line each."""
    found = []
    for row in rows:
        number = row['level']
        for name, (low, high) in (('goal', GOAL_BAND), ('mastery', MASTERY_BAND)):
            share = row[name] / row['best']
            if not low <= share <= high:
                found.append('level %d: %s is %.0f %% of the best, outside %.0f-%.0f %%' %
                             (number, name, share * 100, low * 100, high * 100))
        if number > 1 and row['goal'] <= rows[number - 2]['goal']:
            found.append('level %d: the goal does not rise above the level before' % number)
        if map_goals.get(number) != (int(row['goal']), int(row['mastery'])):
            found.append('level %d: the map says %s, the level file %d / %d' %
                         (number, map_goals.get(number), row['goal'], row['mastery']))
    for name in ('goal', 'mastery'):
        shares = location_shares(rows, name)
        for (before, earlier), (location, share) in zip(shares, shares[1:]):
            if share < earlier:
                found.append('%s asks a smaller share of the best for its %s (%.1f %%) than %s (%.1f %%)' %
                             (location, name, share * 100, before, earlier * 100))
    first = rows[0]
    if first['goal'] <= first['first']:
        found.append('level 1: the first customer alone meets the goal')
    if first['mastery'] <= first['first_two']:
        found.append('level 1: the first two customers meet the mastery')
    return found


def main(arguments):
    if not arguments or arguments[0].startswith('-'):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    assets = arguments[0]
    rows = level_rows(assets)
    print('%5s %-10s %9s %7s %7s %6s %8s %6s' %
          ('level', 'location', 'customers', 'best', 'goal', 'share', 'mastery', 'share'))
    for row in rows:
        print('%5d %-10s %9d %7.0f %7.0f %5.0f%% %8.0f %5.0f%%' %
              (row['level'], row['location'], row['customers'], row['best'], row['goal'],
               100 * row['goal'] / row['best'], row['mastery'], 100 * row['mastery'] / row['best']))
    if '--check' not in arguments[1:]:
        return 0
    found = problems(rows, read_map_goals(assets))
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
